/*
 * Marks feeds read in bulk and takes such marks back, working on each feed's article store file
 * and its unread count in the subscription store. Group and whole-store marking only loop over
 * MarkFeedRead, which takes the article files' lock once per feed, so an update can run between
 * two feeds. Each marking call can add a MarkedFeed to an undo list; UndoMarkRead takes that list
 * later and finds the feed again by its ID rather than its position.
 */
#include "core/app/mark_read.h"

#include <mutex>
#include <set>
#include <string_view>
#include <tuple>

#include "core/fetch/article_merge.h"
#include "core/model/article_store.h"

namespace kestrova {

std::uint32_t MarkFeedRead(CConfig& store, const std::string& programDirectory, std::int32_t group,
                           std::size_t feed, std::vector<MarkedFeed>* undo) {
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const std::optional<FeedSnapshot> snapshot = store.Snapshot(group, feed);
    // A feed in a deleted group counts as not there, so MarkAllRead passes over deleted groups
    // without checking them itself.
    if (!snapshot || snapshot->GroupDeleted) {
        return 0;
    }
    const std::string path =
        ArticleStorePath(programDirectory, snapshot->GroupName, snapshot->Feed.Desc);
    // Read as the list does, so entries without an Active mark stay deleted; written whole,
    // so nothing of an article is reduced.
    ArticleList articles;
    LoadArticles(path, ArticleFileMode::Display, articles);
    std::uint32_t marked = 0;
    MarkedFeed changed{group, snapshot->Feed.ID, {}};
    for (CRSSFeed& article : articles) {
        if (article.Active && !article.Readed) {
            article.Readed = true;
            ++marked;
            if (undo != nullptr) {
                changed.Articles.push_back({article.Guid, article.Link, article.Title});
            }
        }
    }
    // Nothing is written when no article was unread. After a failed write the count is left alone
    // too, so file and count still agree.
    if (marked > 0 && !SaveArticles(path, ArticleFileMode::Update, articles)) {
        return 0;
    }
    // The count is set to 0 even when nothing was marked, which puts a count that disagrees with
    // the file back in step.
    store.SetUnread(group, feed, 0);
    if (undo != nullptr && marked > 0) {
        undo->push_back(std::move(changed));
    }
    return marked;
}

std::uint32_t MarkGroupRead(CConfig& store, const std::string& programDirectory, std::int32_t group,
                            std::vector<MarkedFeed>* undo) {
    std::uint32_t marked = 0;
    // The feed count is read again on each pass.
    for (std::size_t feed = 0; feed < store.FeedCountOf(group); ++feed) {
        marked += MarkFeedRead(store, programDirectory, group, feed, undo);
    }
    return marked;
}

std::uint32_t MarkAllRead(CConfig& store, const std::string& programDirectory,
                          std::vector<MarkedFeed>* undo) {
    std::uint32_t marked = 0;
    for (std::int32_t group = 0; group < store.GroupCount(); ++group) {
        marked += MarkGroupRead(store, programDirectory, group, undo);
    }
    return marked;
}

std::uint32_t UndoMarkRead(CConfig& store, const std::string& programDirectory,
                           const std::vector<MarkedFeed>& marked) {
    std::uint32_t unread = 0;
    for (const MarkedFeed& feed : marked) {
        std::lock_guard<std::mutex> lock(ArticleFilesMutex());
        const std::optional<FeedSnapshot> snapshot = store.SnapshotById(feed.Group, feed.FeedId);
        // The feed may sit at another index by now after a move or a deletion, so its position is
        // looked up again by its ID.
        const std::optional<std::size_t> index =
            snapshot ? store.Group(feed.Group).FindFeedById(feed.FeedId) : std::nullopt;
        if (!snapshot || snapshot->GroupDeleted || !index) {
            continue;
        }
        const std::string path =
            ArticleStorePath(programDirectory, snapshot->GroupName, snapshot->Feed.Desc);
        ArticleList articles;
        LoadArticles(path, ArticleFileMode::Display, articles);
        // Each marked article by its guid, link and title; one entry takes back one article.
        std::multiset<std::tuple<std::string_view, std::string_view, std::string_view>> wanted;
        for (const MarkedFeed::Article& article : feed.Articles) {
            wanted.emplace(article.Guid, article.Link, article.Title);
        }
        std::uint32_t changed = 0;
        for (CRSSFeed& article : articles) {
            // Deleted articles stay deleted, and articles already unread are not counted twice.
            if (!article.Active || !article.Readed) {
                continue;
            }
            const auto found = wanted.find({article.Guid, article.Link, article.Title});
            if (found != wanted.end()) {
                // Only one entry is erased. If two articles share a guid, link and title but only
                // one was marked, only the first read one found in the file becomes unread.
                wanted.erase(found);
                article.Readed = false;
                ++changed;
            }
        }
        // The count grows only when the file was written, so a failed write leaves both unchanged.
        if (changed > 0 && SaveArticles(path, ArticleFileMode::Update, articles)) {
            store.ChangeUnread(feed.Group, *index, changed);
            unread += changed;
        }
    }
    return unread;
}

}  // namespace kestrova
