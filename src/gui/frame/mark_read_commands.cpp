#include "gui/frame/mark_read_commands.h"

#include "core/app/app_core.h"
#include "core/app/mark_read.h"
#include "core/lang/composed_texts.h"
#include "gui/list/article_list.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

MarkReadCommands::MarkReadCommands(CAppCore& core, CDlgLeftTree& tree, CViewRight1& list,
                                   QObject* parent)
    : QObject(parent), core_(core), tree_(tree), list_(list) {}

void MarkReadCommands::MarkSelectedFeedRead() {
    std::int32_t group;
    std::int32_t feed;
    tree_.GetSelectedFeed(group, feed);
    if (group >= 0 && feed >= 0) {
        Mark(group, feed);
    }
}

void MarkReadCommands::MarkSelectedGroupRead() {
    std::int32_t group;
    std::int32_t feed;
    tree_.GetSelectedFeed(group, feed);
    if (group >= 0) {
        Mark(group, -1);
    }
}

void MarkReadCommands::MarkEverythingRead() {
    Mark(-1, -1);
}

void MarkReadCommands::Mark(std::int32_t group, std::int32_t feed) {
    std::int32_t shownGroup;
    std::int32_t shownFeed;
    tree_.GetSelectedFeed(shownGroup, shownFeed);
    const bool shownIncluded =
        shownFeed >= 0 && (group < 0 || (group == shownGroup && (feed < 0 || feed == shownFeed)));
    BusyCursor busy;
    if (shownIncluded && tree_.ArticlesModified) {
        // The user's own marks and deletions on screen go to the file first, so the file is
        // what gets marked.
        tree_.SaveShownArticles();
        tree_.ArticlesModified = false;
    }
    std::uint32_t marked;
    if (group < 0) {
        marked = MarkAllRead(core_.Store, core_.ProgramDirectory);
    } else if (feed < 0) {
        marked = MarkGroupRead(core_.Store, core_.ProgramDirectory, group);
    } else {
        marked = MarkFeedRead(core_.Store, core_.ProgramDirectory, group,
                              static_cast<std::size_t>(feed));
    }
    if (shownIncluded) {
        list_.MarkShownArticlesRead();
    }
    // With the marks: after a kill the next start shows the counts the files now have.
    tree_.SaveSubscriptions();
    for (std::int32_t g = 0; g < core_.Store.GroupCount(); ++g) {
        if (group >= 0 && g != group) {
            continue;
        }
        for (std::size_t f = 0; f < core_.Store.FeedCountOf(g); ++f) {
            if (const std::optional<FeedSnapshot> snapshot = core_.Store.Snapshot(g, f)) {
                tree_.RefreshFeedText(g, snapshot->Feed.ID);
            }
        }
    }
    emit StatusText(ToQString(MarkedReadText(marked)));
}

}  // namespace kestrova
