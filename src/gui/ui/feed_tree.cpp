/*
 * Shows the subscription store as a tree of one root, its groups and their feeds, and keeps the
 * article list of the selected feed in core_.Store.Articles. Each item carries its kind, its
 * group's index in the store and, for feeds, the feed's ID, and a feed's position is looked up
 * from that ID each time it is needed. Changing the selection first writes back modified read
 * marks of the previous feed, then loads the next one; marks that cannot be written wait in
 * unsaved_. Adding, renaming, deleting and single-feed updates go through the store and the update
 * runner, and each change of subscriptions ends in SaveSubscriptions.
 */
#include "gui/ui/feed_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <mutex>

#include "core/app/app_core.h"
#include "core/fetch/article_merge.h"
#include "core/fetch/feed_result.h"
#include "core/lang/composed_texts.h"
#include "core/lang/text_format.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "core/model/text_utils.h"
#include "gui/ui/busy_cursor.h"
#include "gui/ui/feed_dialog.h"
#include "gui/ui/feed_tree_delegate.h"
#include "gui/ui/group_dialog.h"
#include "gui/ui/messages.h"
#include "gui/ui/qt_text.h"
#include "gui/ui/tree_icons.h"
#include "gui/ui/window_translation.h"

namespace kestrova {
namespace {

// The kinds start at 1, so an item without a kind, or a null one, reads as 0 through KindOf and
// matches none of them.
enum ItemKind { RootKind = 1, GroupKind = 2, FeedKind = 3 };
constexpr int kKindRole = Qt::UserRole;
// Holds the group's index in the store, not its row in the tree: deleted groups get no item, so
// rows and indices can differ.
constexpr int kGroupRole = Qt::UserRole + 1;
// Feeds are known by ID rather than by position, so an item still names its feed after feeds
// before it are removed.
constexpr int kFeedIdRole = Qt::UserRole + 2;

// Gives an item its kind and the picture of that kind.
void MarkKind(QTreeWidgetItem* item, int kind) {
    item->setData(0, kKindRole, kind);
    item->setIcon(0, kind == RootKind    ? TreeRootIcon()
                     : kind == GroupKind ? TreeGroupIcon()
                                         : TreeFeedIcon());
}

int KindOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kKindRole).toInt() : 0;
}

}  // namespace

CDlgLeftTree::CDlgLeftTree(CAppCore& core, QWidget* parent)
    : QWidget(parent), core_(core), tree_(new QTreeWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    tree_->setObjectName("FeedTree");
    tree_->setProperty(kControlIdProperty, kTreeId);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setItemDelegate(new CFeedTreeDelegate(tree_));
    QFont font = tree_->font();
    // The tree's font is two pixels larger than the configured size.
    font.setPixelSize(core_.Store.FontSize + 2);
    tree_->setFont(font);
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &CDlgLeftTree::OnCurrentItemChanged);
    // The window title shows the selected item's text, unread count included: it follows
    // every change of that text (articles read, a feed marked read, an update).
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (item == tree_->currentItem()) {
            emit TitleChanged(item->text(0));
        }
    });
    // The item under the pointer becomes current first, so the menu's actions work on the item
    // that was clicked.
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QTreeWidgetItem* item = tree_->itemAt(position);
        if (item == nullptr) {
            return;  // no menu outside the items
        }
        tree_->setCurrentItem(item);
        // Subtracting RootKind gives 0 for the root, 1 for a group and 2 for a feed.
        emit ContextMenuRequested(KindOf(item) - RootKind,
                                  tree_->viewport()->mapToGlobal(position));
    });
    TranslateWindow(this, kSection);
    RebuildTree();
}

void CDlgLeftTree::ApplyLanguage() {
    TranslateWindow(this, kSection);
    // The root's label is a text of the language too; waiting for the next rebuild would
    // leave it in the old one until the window comes back from the tray.
    if (rootItem_) {
        rootItem_->setText(0, Text(11002, "RSS Feeds"));
        if (tree_->currentItem() == rootItem_) {
            emit TitleChanged(rootItem_->text(0));
        }
    }
}

// A count of 0 gives the bare name; 12 unread gives "Name (12)", the form the tree's delegate
// reads back from the text.
QString CDlgLeftTree::FeedText(const std::string& desc, std::uint32_t unread) const {
    if (unread == 0) {
        return ToQString(desc);
    }
    return ToQString(desc) + QString(" (%1)").arg(unread);
}

void CDlgLeftTree::RebuildTree() {
    // The items are about to go: what the user opened or closed must not go with them.
    StoreExpandState();
    std::int32_t selectedGroup;
    std::int32_t selectedFeed;
    GetSelectedFeed(selectedGroup, selectedFeed);
    // Moving to the old root before clearing runs OnCurrentItemChanged while rebuilding_ is still
    // false, so modified read marks of the selected feed are saved while its item still exists.
    if (rootItem_) {
        tree_->setCurrentItem(rootItem_);
    }
    // While set, OnCurrentItemChanged ignores the selection changes caused by clearing and
    // refilling the tree.
    rebuilding_ = true;
    tree_->clear();
    shownItem_ = nullptr;
    rootItem_ = new QTreeWidgetItem(tree_, QStringList(Text(11002, "RSS Feeds")));
    MarkKind(rootItem_, RootKind);
    QTreeWidgetItem* remembered = nullptr;
    const CConfig& store = core_.Store;
    for (std::int32_t g = 0; g < store.GroupCount(); ++g) {
        const CRSSConfig& group = store.Group(g);
        if (group.Deleted) {
            continue;
        }
        auto* groupItem = new QTreeWidgetItem(rootItem_, QStringList(ToQString(group.Name)));
        MarkKind(groupItem, GroupKind);
        groupItem->setData(0, kGroupRole, g);
        for (std::size_t f = 0; f < group.FeedCount(); ++f) {
            const Subscription& feed = group.Feed(f);
            auto* feedItem =
                new QTreeWidgetItem(groupItem, QStringList(FeedText(feed.Desc, feed.Unread)));
            MarkKind(feedItem, FeedKind);
            feedItem->setData(0, kGroupRole, g);
            feedItem->setData(0, kFeedIdRole, feed.ID);
            ShowLastResult(feedItem, g, feed.ID);
            // The feed is recognised by its position f in the group, as GetSelectedFeed reported
            // it, not by its ID.
            if (g == selectedGroup && static_cast<std::int32_t>(f) == selectedFeed) {
                remembered = feedItem;
            }
        }
        groupItem->setExpanded(group.Expanded);
        // A selected group, reported with feed -1, is selected again as its group item.
        if (g == selectedGroup && selectedFeed == -1) {
            remembered = groupItem;
        }
    }
    rootItem_->setExpanded(store.RootExpanded);
    rebuilding_ = false;
    // This runs after rebuilding_ is cleared, so OnCurrentItemChanged shows the selection; a
    // selection that no longer exists falls back to the root.
    tree_->setCurrentItem(remembered ? remembered : rootItem_);
}

void CDlgLeftTree::GetSelectedFeed(std::int32_t& group, std::int32_t& feed) const {
    FeedOf(tree_->currentItem(), group, feed);
}

void CDlgLeftTree::FeedOf(const QTreeWidgetItem* item, std::int32_t& group,
                          std::int32_t& feed) const {
    // Both stay -1 for a null item or the root; feed stays -1 for a group, or for a feed whose ID
    // its group no longer holds.
    group = -1;
    feed = -1;
    const int kind = KindOf(item);
    if (kind != GroupKind && kind != FeedKind) {
        return;
    }
    group = item->data(0, kGroupRole).toInt();
    if (kind == FeedKind) {
        const std::optional<std::size_t> index =
            core_.Store.Group(group).FindFeedById(item->data(0, kFeedIdRole).toUInt());
        feed = index ? static_cast<std::int32_t>(*index) : -1;
    }
}

void CDlgLeftTree::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (rebuilding_) {
        return;
    }
    if (ArticlesModified) {
        // The list on screen still belongs to the previous item.
        SaveArticlesOf(previous);
        ArticlesModified = false;
    }
    // The busy mark is dropped for every change; ShowSelection sets it again when a feed is shown.
    core_.BusyFeed = FeedPosition{};
    ShowSelection(false);
    if (current) {
        emit TitleChanged(current->text(0));
    }
    emit SelectionChanged();
}

void CDlgLeftTree::ShowSelection(bool force) {
    QTreeWidgetItem* item = tree_->currentItem();
    // The list is emptied first, so the root and group items leave no articles behind.
    core_.Store.Articles.clear();
    if (KindOf(item) == RootKind) {
        shownItem_ = item;
        emit RootShown();
        return;
    }
    if (item == shownItem_ && !force) {
        emit ArticlesShown();
        return;
    }
    BusyCursor busy;
    std::int32_t g;
    std::int32_t f;
    GetSelectedFeed(g, f);
    // A selected group has f == -1: nothing is loaded and only shownItem_ moves to it.
    if (g >= 0 && f >= 0) {
        core_.BusyFeed = FeedPosition{g, f};
        const CRSSConfig& group = core_.Store.Group(g);
        const Subscription& feed = group.Feed(static_cast<std::size_t>(f));
        // Read marks that failed to save earlier take the file's place, and ArticlesModified is
        // set so that the next change of selection tries the write again.
        if (const auto unsaved = unsaved_.find(std::make_pair(g, feed.ID));
            unsaved != unsaved_.end()) {
            core_.Store.Articles = unsaved->second;
            ArticlesModified = true;
        } else {
            LoadArticles(ArticleStorePath(core_.ProgramDirectory, group.Name, feed.Desc),
                         ArticleFileMode::Display, core_.Store.Articles);
        }
        // Only active articles that are not yet read count; the total goes to the store and into
        // the item's label.
        std::uint32_t unread = 0;
        for (const CRSSFeed& article : core_.Store.Articles) {
            if (article.Active && !article.Readed) {
                ++unread;
            }
        }
        core_.Store.SetUnread(g, static_cast<std::size_t>(f), unread);
        item->setText(0, FeedText(feed.Desc, unread));
        ShowLastResult(item, g, feed.ID);
        const QString failure = FailureText(g, feed.ID, feed.Desc);
        if (!failure.isEmpty()) {
            emit StatusText(failure);
        }
    }
    shownItem_ = item;
    emit ArticlesShown();
}

// The groups are searched by kGroupRole because tree rows and store indices can differ.
QTreeWidgetItem* CDlgLeftTree::GroupItem(std::int32_t group) const {
    for (int i = 0; rootItem_ && i < rootItem_->childCount(); ++i) {
        if (rootItem_->child(i)->data(0, kGroupRole).toInt() == group) {
            return rootItem_->child(i);
        }
    }
    return nullptr;
}

void CDlgLeftTree::NewFeed() {
    // The receiving group: the selected group, the selected feed's group, or for the root the
    // first group shown under it.
    std::int32_t group;
    std::int32_t feed;
    GetSelectedFeed(group, feed);
    // The root's first group is found by its stored index, which need not be 0 when earlier groups
    // are deleted.
    if (group < 0 && rootItem_ && rootItem_->childCount() > 0) {
        group = rootItem_->child(0)->data(0, kGroupRole).toInt();
    }
    CDlgNewFeed dialog(core_.Store, core_.ProgramDirectory, FeedPosition{group, -1}, this);
    // The dialog is shown even when no group exists, but nothing is added in that case.
    if (dialog.exec() != QDialog::Accepted || group < 0) {
        return;
    }
    BusyCursor busy;
    // Without an ID the store added nothing, and the tree stays as it is.
    const std::optional<std::uint32_t> id = core_.Store.AddFeed(group, dialog.Url(), dialog.Name());
    QTreeWidgetItem* groupItem = GroupItem(group);
    if (!id || groupItem == nullptr) {
        return;
    }
    // The label has no count, since the new feed has no articles yet.
    auto* feedItem = new QTreeWidgetItem(groupItem, QStringList(ToQString(dialog.Name())));
    MarkKind(feedItem, FeedKind);
    feedItem->setData(0, kGroupRole, group);
    feedItem->setData(0, kFeedIdRole, *id);
    groupItem->setExpanded(true);
    // The subscription is saved before it is selected, and UpdateSelectedFeed then downloads it at
    // once.
    SaveSubscriptions();
    tree_->setCurrentItem(feedItem);
    UpdateSelectedFeed();
    emit SelectionChanged();
}

void CDlgLeftTree::NewGroup() {
    CDlgNewGroup dialog(core_.Store, core_.ProgramDirectory, -1, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The store gets a file-name-safe form of the name, while the item shows the name as typed.
    const std::int32_t group = core_.Store.AddGroup(MakeFileNameSafe(dialog.Name()));
    auto* groupItem = new QTreeWidgetItem(rootItem_, QStringList(ToQString(dialog.Name())));
    MarkKind(groupItem, GroupKind);
    groupItem->setData(0, kGroupRole, group);
    SaveSubscriptions();
    emit SelectionChanged();  // "new feed" needs a group
}

void CDlgLeftTree::EditSelection() {
    QTreeWidgetItem* item = tree_->currentItem();
    std::int32_t group;
    std::int32_t feed;
    GetSelectedFeed(group, feed);
    if (KindOf(item) == GroupKind && group >= 0) {
        EditGroup(item, group);
    } else if (KindOf(item) == FeedKind && group >= 0 && feed >= 0) {
        EditFeed(item, group, feed);
    }
}

void CDlgLeftTree::EditGroup(QTreeWidgetItem* item, std::int32_t group) {
    // Renaming moves the article file of every feed in the group, so it is refused while a feed of
    // the group is busy or the runner downloads in it.
    if (core_.BusyFeed.load().Group == group || core_.Runner.IsDownloadingGroup(group)) {
        ShowMessage(this, Text(22002,
                               "Diese Gruppe wird gerade aktualisiert. Bitte warten "
                               "Sie mit dem Umbenennen."));
        return;
    }
    CDlgNewGroup dialog(core_.Store, core_.ProgramDirectory, group, this);
    dialog.SetCaption(Text(22001, "Gruppe bearbeiten"));
    dialog.SetName(core_.Store.Group(group).Name);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The files move and the store takes the new name before the configuration is saved.
    RenameGroup(group, dialog.Name());
    SaveSubscriptions();
    item->setText(0, ToQString(dialog.Name()));
    emit TitleChanged(item->text(0));
}

void CDlgLeftTree::EditFeed(QTreeWidgetItem* item, std::int32_t group, std::int32_t feed) {
    // The feed's article file is moved on a rename, so the edit is refused while this feed is
    // downloading, whether by position or in the runner.
    if (core_.DownloadingFeed.load() == FeedPosition{group, feed} ||
        core_.Runner.IsDownloading(
            group, core_.Store.Group(group).Feed(static_cast<std::size_t>(feed)).ID)) {
        ShowMessage(this, Text(21002,
                               "Dieser Feed wird gerade aktualisiert. Bitte warten "
                               "Sie mit dem Umbenennen."));
        return;
    }
    const Subscription& current = core_.Store.Group(group).Feed(static_cast<std::size_t>(feed));
    CDlgNewFeed dialog(core_.Store, core_.ProgramDirectory, FeedPosition{group, feed}, this);
    dialog.SetCaption(Text(21001, "Feed bearbeiten"));
    dialog.SetEditMode(true);
    dialog.SetName(current.Desc);
    dialog.SetUrl(current.Link);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The file moves under the old name first; the address is stored afterwards, even when it has
    // not changed.
    RenameFeed(group, feed, dialog.Name());
    core_.Store.SetFeedLink(group, static_cast<std::size_t>(feed), dialog.Url());
    SaveSubscriptions();
    // The label is computed afresh: replacing the old name inside the old label would also
    // change a count that happens to contain it.
    const Subscription& renamed = core_.Store.Group(group).Feed(static_cast<std::size_t>(feed));
    item->setText(0, FeedText(renamed.Desc, renamed.Unread));
    emit TitleChanged(item->text(0));
}

void CDlgLeftTree::SaveShownArticles() {
    SaveArticlesOf(tree_->currentItem());
}

void CDlgLeftTree::SaveArticlesOf(const QTreeWidgetItem* item) {
    std::int32_t g;
    std::int32_t f;
    FeedOf(item, g, f);
    if (g < 0 || f < 0) {
        return;
    }
    BusyCursor busy;
    const CRSSConfig& group = core_.Store.Group(g);
    const Subscription& feed = group.Feed(static_cast<std::size_t>(f));
    const auto key = std::make_pair(g, feed.ID);
    // After a successful write any copy waiting in unsaved_ is dropped; the key is the group index
    // and the feed ID.
    if (SaveDisplayedArticles(ArticleStorePath(core_.ProgramDirectory, group.Name, feed.Desc),
                              core_.Store.Articles)) {
        unsaved_.erase(key);
    } else {
        // The user hears of it from the window; the marks wait here for the next try.
        unsaved_[key] = core_.Store.Articles;
    }
}

void CDlgLeftTree::DeleteSelection() {
    QTreeWidgetItem* item = tree_->currentItem();
    const int kind = KindOf(item);
    std::int32_t g;
    std::int32_t f;
    GetSelectedFeed(g, f);
    if (kind == GroupKind) {
        // The question names what goes; a group with feeds takes all their articles with it,
        // so a hasty Return keeps it.
        const CRSSConfig& group = core_.Store.Group(g);
        // The feed count decides both the wording and whether No is the default.
        const auto feeds = static_cast<long long>(group.FeedCount());
        if (!AskYesNo(this, ToQString(DeleteGroupQuestion(group.Name, feeds)), feeds > 0)) {
            return;
        }
        BusyCursor busy;
        // Waiting marks of every feed in the group are dropped before the group goes, so none can
        // be shown or written later.
        std::erase_if(unsaved_, [g](const auto& entry) { return entry.first.first == g; });
        core_.Store.DeleteGroup(g, core_.ProgramDirectory);
        RemoveSelectedItem(item);
        SaveSubscriptions();
    } else if (kind == FeedKind && g >= 0 && f >= 0) {
        const CRSSConfig& group = core_.Store.Group(g);
        // The name is copied, since RemoveFeed below changes the group that holds it.
        const std::string name = group.Feed(static_cast<std::size_t>(f)).Desc;
        // As for a group: when stored articles would go with the feed, Return keeps it.
        const bool articlesStored =
            FileExists(ArticleStorePath(core_.ProgramDirectory, group.Name, name));
        if (!AskYesNo(this, ToQString(DeleteFeedQuestion(name)), articlesStored)) {
            return;
        }
        BusyCursor busy;
        // The ID is read before RemoveFeed, after which the position may name another feed.
        unsaved_.erase(
            std::make_pair(g, core_.Store.Group(g).Feed(static_cast<std::size_t>(f)).ID));
        core_.Store.RemoveFeed(g, static_cast<std::size_t>(f), core_.ProgramDirectory);
        RemoveSelectedItem(item);
        SaveSubscriptions();
    }
}

void CDlgLeftTree::RemoveSelectedItem(QTreeWidgetItem* item) {
    // The item's articles go with it; nothing is written back. The selection moves silently
    // while the item is destroyed and is then shown like any other selection change.
    ArticlesModified = false;
    // Blocked signals keep OnCurrentItemChanged from running for the destroyed item, which would
    // try to save its articles.
    tree_->blockSignals(true);
    delete item;
    tree_->blockSignals(false);
    core_.BusyFeed = FeedPosition{};
    // With shownItem_ cleared, ShowSelection loads the new current item rather than taking it as
    // already shown.
    shownItem_ = nullptr;
    ShowSelection(false);
    if (tree_->currentItem()) {
        emit TitleChanged(tree_->currentItem()->text(0));
    }
    emit SelectionChanged();
}

void CDlgLeftTree::StartRun(const UpdateRequest& request) {
    // A refused start, such as one while another run is going, only shows a message.
    if (!core_.Runner.TryStart(request)) {
        ShowUpdateRunningMessage(this);
    }
}

void CDlgLeftTree::UpdateSelection() {
    const QTreeWidgetItem* item = tree_->currentItem();
    switch (KindOf(item)) {
        case RootKind:
            StartRun(UpdateRequest::AllGroupsRun(false));
            break;
        case GroupKind:
            StartRun(UpdateRequest::GroupRun(item->data(0, kGroupRole).toInt()));
            break;
        case FeedKind:
            UpdateSelectedFeed();
            break;
        default:
            break;
    }
}

void CDlgLeftTree::UpdateSelectedFeed() {
    std::int32_t g;
    std::int32_t f;
    GetSelectedFeed(g, f);
    if (g < 0 || f < 0) {
        return;
    }
    // Checked before anything is written, so a busy runner costs no save. TryStart below can still
    // refuse when a run begins in between.
    if (core_.Runner.Running()) {
        ShowUpdateRunningMessage(this);
        return;
    }
    // The shown read marks are written first, so the download works from the file that holds them.
    SaveShownArticles();
    ArticlesModified = false;
    // The download runs on the worker; the window stays usable and shows the wait cursor
    // until SingleFeedUpdateFinished.
    if (!core_.Runner.TryStart(UpdateRequest::FeedRun(g, f))) {
        ShowUpdateRunningMessage(this);
        return;
    }
    waitingForSingleFeed_ = true;
    // Paired with restoreOverrideCursor in SingleFeedUpdateFinished; waitingForSingleFeed_ makes
    // sure the cursor is restored exactly once.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void CDlgLeftTree::SingleFeedUpdateFinished(const UpdateRequest& request, int result) {
    // Finished runs that were not started here are ignored, so the cursor stack stays balanced.
    if (!waitingForSingleFeed_) {
        return;
    }
    waitingForSingleFeed_ = false;
    QApplication::restoreOverrideCursor();
    // The feed is looked up by the request's position. When it is gone the name is empty and no
    // item is touched.
    const std::optional<FeedSnapshot> feed =
        core_.Store.Snapshot(request.GroupIndex, static_cast<std::size_t>(request.FeedIndex));
    const std::string desc = feed ? feed->Feed.Desc : std::string();
    // A negative result is a failure; otherwise it is the count of new articles, such as 3.
    if (result < 0) {
        const QString failure =
            feed ? FailureText(request.GroupIndex, feed->Feed.ID, desc) : QString();
        emit StatusText(!failure.isEmpty() ? failure : ToQString(FeedUpdateFailedText(desc)));
        if (QTreeWidgetItem* item = feed ? FeedItem(request.GroupIndex, feed->Feed.ID) : nullptr) {
            ShowLastResult(item, request.GroupIndex, feed->Feed.ID);
        }
        return;
    }
    emit StatusText(ToQString(FeedNewArticlesText(desc, result)));
    std::int32_t g;
    std::int32_t f;
    GetSelectedFeed(g, f);
    // The list is reloaded only when new articles arrived and the feed is still selected. It is
    // forced because the item is already shownItem_.
    if (result > 0 && g == request.GroupIndex && f == request.FeedIndex) {
        ShowSelection(true);
    }
}

// The first feed with the ID in the group with that store index is returned.
QTreeWidgetItem* CDlgLeftTree::FeedItem(std::int32_t group, std::uint32_t feedId) const {
    if (!rootItem_) {
        return nullptr;
    }
    for (int i = 0; i < rootItem_->childCount(); ++i) {
        QTreeWidgetItem* groupItem = rootItem_->child(i);
        if (groupItem->data(0, kGroupRole).toInt() != group) {
            continue;
        }
        for (int j = 0; j < groupItem->childCount(); ++j) {
            if (groupItem->child(j)->data(0, kFeedIdRole).toUInt() == feedId) {
                return groupItem->child(j);
            }
        }
    }
    return nullptr;
}

void CDlgLeftTree::RefreshFeedText(std::int32_t group, std::uint32_t feedId) {
    QTreeWidgetItem* item = FeedItem(group, feedId);
    const std::optional<FeedSnapshot> feed = core_.Store.SnapshotById(group, feedId);
    // Nothing changes when the item or the feed is gone, or when its group is marked deleted.
    if (item && feed && !feed->GroupDeleted) {
        item->setText(0, FeedText(feed->Feed.Desc, feed->Feed.Unread));
        ShowLastResult(item, group, feedId);
    }
}

QString CDlgLeftTree::FailureText(std::int32_t group, std::uint32_t feedId,
                                  const std::string& desc) const {
    const std::optional<FeedResult> result = core_.Runner.LastResult(group, feedId);
    // An empty text means no failure to report, so callers test isEmpty.
    if (!result || result->Succeeded()) {
        return QString();
    }
    return ToQString(FeedUpdateFailedText(desc) + " (" + FeedFailureReason(*result) + ")");
}

void CDlgLeftTree::ShowLastResult(QTreeWidgetItem* item, std::int32_t group,
                                  std::uint32_t feedId) const {
    const std::optional<FeedResult> result = core_.Runner.LastResult(group, feedId);
    // A success sets the feed icon back and shows the result's note as the tool tip; with no
    // result the tool tip is cleared.
    if (!result || result->Succeeded()) {
        item->setIcon(0, TreeFeedIcon());
        item->setToolTip(0, result ? ToQString(FeedResultNote(*result)) : QString());
        return;
    }
    item->setIcon(
        0, QIcon::fromTheme("dialog-warning", style()->standardIcon(QStyle::SP_MessageBoxWarning)));
    item->setToolTip(0, ToQString(FeedFailureText(*result)));
}

void CDlgLeftTree::SaveSubscriptions() {
    // The counts saved include the read marks of the list on screen; its file goes first, so
    // that the configuration never holds counts that the files do not.
    if (ArticlesModified && tree_->currentItem() == shownItem_) {
        SaveShownArticles();
        ArticlesModified = false;
    }
    StoreExpandState();
    core_.SaveConfiguration();
}

void CDlgLeftTree::StoreExpandState() {
    if (!rootItem_) {
        return;
    }
    core_.Store.RootExpanded = rootItem_->isExpanded();
    for (int i = 0; i < rootItem_->childCount(); ++i) {
        const QTreeWidgetItem* groupItem = rootItem_->child(i);
        // Each group item writes back through its stored index, so deleted groups keep their
        // flags.
        core_.Store.Group(groupItem->data(0, kGroupRole).toInt()).Expanded =
            groupItem->isExpanded();
    }
}

namespace {

void MoveStoreFile(const std::string& from, const std::string& to) {
    // Skipped when both names give the same path or there is no file yet.
    if (from != to && FileExists(from)) {
        std::rename(from.c_str(), to.c_str());  // a failed move leaves the old file
    }
}

}  // namespace

void CDlgLeftTree::RenameGroup(std::int32_t group, const std::string& name) {
    // The lock keeps other holders of the article-file mutex away while the files move. The old
    // paths are built before the store takes the new name.
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const CRSSConfig& target = core_.Store.Group(group);
    for (const Subscription& feed : target.Feeds()) {
        MoveStoreFile(ArticleStorePath(core_.ProgramDirectory, target.Name, feed.Desc),
                      ArticleStorePath(core_.ProgramDirectory, name, feed.Desc));
    }
    core_.Store.RenameGroup(group, name);
}

void CDlgLeftTree::RenameFeed(std::int32_t group, std::int32_t feed, const std::string& desc) {
    // The same lock and order as for a group: the file moves under the old name, then the store is
    // renamed.
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const CRSSConfig& target = core_.Store.Group(group);
    const auto index = static_cast<std::size_t>(feed);
    MoveStoreFile(ArticleStorePath(core_.ProgramDirectory, target.Name, target.Feed(index).Desc),
                  ArticleStorePath(core_.ProgramDirectory, target.Name, desc));
    core_.Store.RenameFeed(group, index, desc);
}

bool CDlgLeftTree::SelectFeed(std::int32_t group, std::uint32_t feedId) {
    QTreeWidgetItem* item = FeedItem(group, feedId);
    if (item == nullptr) {
        return false;
    }
    tree_->setCurrentItem(item);
    return true;
}

void CDlgLeftTree::SelectRoot() {
    if (rootItem_) {
        tree_->setCurrentItem(rootItem_);
    }
}

bool CDlgLeftTree::HasGroups() const {
    return rootItem_ && rootItem_->childCount() > 0;
}

bool CDlgLeftTree::RootSelected() const {
    return KindOf(tree_->currentItem()) == RootKind;
}

bool CDlgLeftTree::GroupOrFeedSelected() const {
    const int kind = KindOf(tree_->currentItem());
    return kind == GroupKind || kind == FeedKind;
}

bool CDlgLeftTree::eventFilter(QObject* watched, QEvent* event) {
    // Only the Delete key is consumed, and only on the tree; every other event goes on as usual.
    if (watched == tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
