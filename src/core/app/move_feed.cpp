#include "core/app/move_feed.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "core/fetch/article_merge.h"
#include "core/fetch/url_check.h"
#include "core/lang/load_text.h"
#include "core/lang/text_format.h"
#include "core/model/article_store.h"
#include "core/model/feed_id.h"
#include "core/model/file_utils.h"

namespace kestrova {
namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A file under the new name that no feed uses is what a move cut short by a kill left
// behind, or a file put there by hand. It is kept under a name of its own, never written over.
bool SetAside(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".unused-" + stamp;
    std::string aside = base;
    for (int n = 2; FileExists(aside); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    return std::rename(path.c_str(), aside.c_str()) == 0;
}

// Puts the content of `from` under the name `to`, which does not exist, leaving `from` as it
// is. A hard link costs nothing and cannot be half done; a file system without links gets a
// copy written in one piece.
bool LinkOrCopy(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    std::string content;
    return ReadWholeFile(from, &content) && WriteFileAtomically(to, content);
}

}  // namespace

FeedMove MoveFeedToGroup(CConfig& store, const std::string& programDirectory, std::int32_t group,
                         std::uint32_t feedId, std::int32_t target, const std::string& newName,
                         const std::function<bool()>& saveSubscriptions) {
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    FeedMove move;
    const std::optional<FeedSnapshot> feed = store.SnapshotById(group, feedId);
    if (!feed || feed->GroupDeleted || target < 0 || target >= store.GroupCount() ||
        store.Group(target).Deleted != 0) {
        move.Problem = FeedMoveProblem::NoSuchFeed;
        return move;
    }
    const std::size_t index = *store.Group(group).FindFeedById(feedId);
    move.Group = group;
    move.Feed = index;
    move.Id = feedId;
    if (target == group) {
        move.Problem = FeedMoveProblem::SameGroup;
        return move;
    }
    const std::string desc = newName.empty() ? feed->Feed.Desc : newName;
    const FeedEntryProblem clash =
        CheckFeedName(store, programDirectory, FeedPosition{target, -1}, desc);
    const std::string targetName = store.Group(target).Name;
    const std::string from = ArticleStorePath(programDirectory, feed->GroupName, feed->Feed.Desc);
    const std::string to = ArticleStorePath(programDirectory, targetName, desc);
    if (clash == FeedEntryProblem::DuplicateName) {
        move.Problem = FeedMoveProblem::DuplicateName;
        return move;
    }
    if (clash != FeedEntryProblem::None || from == to) {
        move.Problem = FeedMoveProblem::SharedStoreFile;
        return move;
    }
    // IDs are unique within a group only: the feed keeps its own unless the target has it.
    std::optional<std::uint32_t> id = feedId;
    const std::vector<std::uint32_t> taken = store.Group(target).Ids();
    if (std::find(taken.begin(), taken.end(), feedId) != taken.end()) {
        id = DrawFreeFeedId(taken, FeedIdSeedFromClock());
    }
    if (!id) {
        move.Problem = FeedMoveProblem::NoFreeId;
        return move;
    }

    // A feed never updated has no file; only its entry moves.
    const bool hasFile = IsRegularFile(from);
    bool linked = false;
    if (hasFile) {
        const bool alreadyThere = SameFile(from, to);
        if (!alreadyThere && FileExists(to) && !SetAside(to)) {
            move.Problem = FeedMoveProblem::CannotMoveFile;
            return move;
        }
        if (!alreadyThere && !LinkOrCopy(from, to)) {
            move.Problem = FeedMoveProblem::CannotMoveFile;
            return move;
        }
        linked = !alreadyThere;
    }
    const std::size_t moved = store.MoveFeed(group, index, target, *id);
    store.RenameFeed(target, moved, desc);
    if (!saveSubscriptions()) {
        // The configuration on disk still has the feed where it was, with the old file.
        store.RenameFeed(target, moved, feed->Feed.Desc);
        store.MoveFeed(target, moved, group, feedId, index);
        if (linked) {
            RemoveFileIfExists(to);
        }
        move.Problem = FeedMoveProblem::CannotSave;
        return move;
    }
    if (hasFile) {
        // A kill before this leaves a stray copy under the old name; the articles are safe.
        RemoveFileIfExists(from);
    }
    move.Group = target;
    move.Feed = moved;
    move.Id = *id;
    return move;
}

std::string FeedMoveProblemText(FeedMoveProblem problem, const std::string& feedName,
                                const std::string& targetName) {
    switch (problem) {
        case FeedMoveProblem::BeingUpdated:
            return LoadText(20150,
                            "Dieser Feed wird gerade aktualisiert. Bitte warten Sie mit dem "
                            "Verschieben.");
        case FeedMoveProblem::DuplicateName:
            return FormatLoadedText(20151,
                                    "In der Gruppe \"%s\" gibt es bereits einen RSS Feed namens "
                                    "\"%s\". Bitte benennen Sie einen der beiden vorher um.",
                                    {targetName, feedName});
        case FeedMoveProblem::SharedStoreFile:
            return FormatLoadedText(20152,
                                    "In der Gruppe \"%s\" würde der RSS Feed \"%s\" dieselbe "
                                    "Artikeldatei wie ein anderer Feed verwenden. Bitte "
                                    "benennen Sie ihn vorher um.",
                                    {targetName, feedName});
        case FeedMoveProblem::NoFreeId:
            return FormatLoadedText(
                20153, "Die Gruppe \"%s\" kann keinen weiteren RSS Feed aufnehmen.", {targetName});
        case FeedMoveProblem::CannotMoveFile:
            return FormatLoadedText(20154,
                                    "Die Artikeldatei des RSS Feeds \"%s\" konnte nicht in die "
                                    "Gruppe \"%s\" verschoben werden. Der Feed bleibt, wo er war.",
                                    {feedName, targetName});
        case FeedMoveProblem::CannotSave:
            return FormatLoadedText(20155,
                                    "Die Abonnements konnten nicht gespeichert werden. Der RSS "
                                    "Feed \"%s\" bleibt, wo er war.",
                                    {feedName});
        case FeedMoveProblem::NoSuchFeed:
        case FeedMoveProblem::SameGroup:
        case FeedMoveProblem::None:
            break;
    }
    return {};
}

}  // namespace kestrova
