/*
 * Marks unread articles as read for the selected feed, the selected group or every group, and
 * offers to take the marking back. Each entry point calls Mark with -1 meaning "all" for the group
 * or feed. Mark counts the unread articles and asks above a threshold. It then saves the edits on
 * screen and marks the files through the core. After that it updates the shown list and the tree's
 * texts, and hands an undo to undo_ or a status text to StatusText. TakeBack restores the recorded
 * feeds, and it too first saves the edits on screen, relying on the tree's ArticlesModified flag.
 */
#include "gui/frame/mark_read_commands.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QSettings>

#include "core/app/app_core.h"
#include "core/app/mark_read.h"
#include "core/lang/composed_texts.h"
#include "core/lang/text_format.h"
#include "gui/frame/undo_commands.h"
#include "gui/list/article_list.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

// Only references are kept, so the core, the tree and the list must outlive this object.
MarkReadCommands::MarkReadCommands(CAppCore& core, CDlgLeftTree& tree, CViewRight1& list,
                                   QObject* parent)
    : QObject(parent), core_(core), tree_(tree), list_(list) {}

void MarkReadCommands::MarkSelectedFeedRead() {
    std::int32_t group;
    std::int32_t feed;
    tree_.GetSelectedFeed(group, feed);
    // Nothing happens unless both indices are non-negative, that is unless a feed is selected.
    if (group >= 0 && feed >= 0) {
        Mark(group, feed);
    }
}

void MarkReadCommands::MarkSelectedGroupRead() {
    std::int32_t group;
    std::int32_t feed;
    tree_.GetSelectedFeed(group, feed);
    // Only the group index counts here; -1 for the feed makes Mark take every feed of that group.
    if (group >= 0) {
        Mark(group, -1);
    }
}

void MarkReadCommands::MarkEverythingRead() {
    // -1 for both makes Mark take every group that is not deleted.
    Mark(-1, -1);
}

void MarkReadCommands::Mark(std::int32_t group, std::int32_t feed) {
    std::int32_t shownGroup;
    std::int32_t shownFeed;
    tree_.GetSelectedFeed(shownGroup, shownFeed);
    const bool combined = tree_.ShownCombination() != CDlgLeftTree::Combined::None;
    // This says whether the list on screen is among the targets. A combined view always counts.
    // With feed 5 of group 2 shown, Mark(2, -1) and Mark(-1, -1) are true, while Mark(3, -1) is
    // false.
    const bool shownIncluded =
        combined ||
        (shownFeed >= 0 && (group < 0 || (group == shownGroup && (feed < 0 || feed == shownFeed))));
    // The count skips deleted groups and adds up the Unread counters of the targeted feeds in 64
    // bits, so a large total does not wrap.
    std::uint64_t pending = 0;
    for (std::int32_t g = 0; g < core_.Store.GroupCount(); ++g) {
        if ((group >= 0 && g != group) || core_.Store.Group(g).Deleted) {
            continue;
        }
        for (std::size_t f = 0; f < core_.Store.FeedCountOf(g); ++f) {
            if (feed < 0 || static_cast<std::size_t>(feed) == f) {
                pending += core_.Store.Group(g).Feed(f).Unread;
            }
        }
    }
    // The question is only asked when the total is above kAskAbove; if the user says no, nothing
    // is saved or marked.
    if (pending > kAskAbove && !ConfirmBulk(pending)) {
        return;
    }
    BusyCursor busy;
    // The edits on screen are only saved when the shown list is among the targets.
    if (shownIncluded && tree_.ArticlesModified) {
        // The user's own marks and deletions on screen go to the file first, so the file is
        // what gets marked.
        tree_.SaveShownArticles();
        tree_.ArticlesModified = false;
    }
    std::uint32_t marked;
    std::vector<MarkedFeed> done;
    // Each call returns the number of articles it marked and fills done with what it changed,
    // which becomes the undo.
    if (group < 0) {
        marked = MarkAllRead(core_.Store, core_.ProgramDirectory, &done);
    } else if (feed < 0) {
        marked = MarkGroupRead(core_.Store, core_.ProgramDirectory, group, &done);
    } else {
        marked = MarkFeedRead(core_.Store, core_.ProgramDirectory, group,
                              static_cast<std::size_t>(feed), &done);
    }
    if (shownIncluded) {
        std::optional<std::uint32_t> feedId;
        // A feed id is passed only when a single feed is marked; for a group or for everything the
        // list gets no id.
        if (group >= 0 && feed >= 0) {
            feedId = core_.Store.Group(group).Feed(static_cast<std::size_t>(feed)).ID;
        }
        list_.MarkShownArticlesRead(group, feedId);
    }
    // With the marks: after a kill the next start shows the counts the files now have.
    tree_.SaveSubscriptions();
    RefreshFeedTexts(group);
    const QString status = ToQString(MarkedReadText(marked));
    // The undo keeps its own copy of done, moved into the lambda. Without an undo target, or when
    // nothing was marked, only the status text is sent.
    if (undo_ != nullptr && marked > 0) {
        undo_->Offer(status, [this, done = std::move(done)] { TakeBack(done); });
    } else {
        emit StatusText(status);
    }
}

void MarkReadCommands::RefreshFeedTexts(std::int32_t group) {
    for (std::int32_t g = 0; g < core_.Store.GroupCount(); ++g) {
        if (group >= 0 && g != group) {
            continue;
        }
        for (std::size_t f = 0; f < core_.Store.FeedCountOf(g); ++f) {
            // Feeds without a snapshot keep their old text in the tree.
            if (const std::optional<FeedSnapshot> snapshot = core_.Store.Snapshot(g, f)) {
                tree_.RefreshFeedText(g, snapshot->Feed.ID);
            }
        }
    }
}

bool MarkReadCommands::ConfirmBulk(std::uint64_t count) {
    constexpr const char* kAskKey = "Reading/AskBeforeMarkingManyRead";
    QSettings settings;
    // The question is asked by default and is only skipped once the setting has been stored as
    // false.
    if (!settings.value(kAskKey, true).toBool()) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, Text(11001, "Kestrova"),
                    ToQString(FormatLoadedText(24110, "%d Artikel als gelesen markieren?",
                                               {static_cast<long long>(count)})),
                    QMessageBox::Yes | QMessageBox::No, tree_.window());
    box.setObjectName("BulkMarkQuestion");
    box.setDefaultButton(QMessageBox::Yes);
    auto* dontAsk = new QCheckBox(Text(24111, "Nicht mehr fragen"), &box);
    box.setCheckBox(dontAsk);
    const bool yes = box.exec() == QMessageBox::Yes;
    // The choice is stored only on Yes with the box ticked, so ticking it and answering No still
    // asks the next time.
    if (yes && dontAsk->isChecked()) {
        settings.setValue(kAskKey, false);
    }
    return yes;
}

void MarkReadCommands::TakeBack(const std::vector<MarkedFeed>& marked) {
    BusyCursor busy;
    // Unlike Mark, the edits on screen are saved whatever is shown, because the feeds being
    // restored may include the one on screen.
    if (tree_.ArticlesModified) {
        // Marks made on screen since go to the files first; the files are then changed.
        tree_.SaveShownArticles();
        tree_.ArticlesModified = false;
    }
    const std::uint32_t unread = UndoMarkRead(core_.Store, core_.ProgramDirectory, marked);
    tree_.SaveSubscriptions();
    // All groups are refreshed, since the recorded feeds may span several of them.
    RefreshFeedTexts(-1);
    tree_.ShowSelection(true);  // the list on screen reads its files again
    emit StatusText(ToQString(FormatLoadedText(24112, "%d Artikel wieder als ungelesen markiert.",
                                               {static_cast<long long>(unread)})));
}

}  // namespace kestrova
