/*
 * Shows the subscription store as a tree: a root item with one child per non-deleted group and one
 * grandchild per feed, then two top-level lists of unread and starred articles across all feeds.
 * Items keep their kind, group index and feed ID in user roles; feeds are found again by ID.
 * Selecting an item loads its articles into core_.Store.Articles, first writing the previous list
 * back when ArticlesModified is set; a feed list that fails to save waits in unsaved_. Edits,
 * deletions, moves and update requests change the store first, and the items follow.
 */
#include "gui/tree/feed_tree.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <mutex>

#include "core/app/app_core.h"
#include "core/app/move_feed.h"
#include "core/fetch/article_merge.h"
#include "core/fetch/feed_result.h"
#include "core/lang/composed_texts.h"
#include "core/lang/text_format.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "core/model/text_utils.h"
#include "gui/dialogs/feed_dialog.h"
#include "gui/dialogs/group_dialog.h"
#include "gui/theme/tree_icons.h"
#include "gui/tree/feed_tree_delegate.h"
#include "gui/widgets/busy_cursor.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/window_translation.h"

namespace kestrova {
namespace {

// Kinds start at 1, so the 0 that KindOf returns for a null item or an unmarked item matches no
// case. The context menu relies on RootKind being 1: kind - RootKind gives 0 for the root, 1 for a
// group and 2 for a feed.
enum ItemKind { RootKind = 1, GroupKind = 2, FeedKind = 3, UnreadKind = 4, StarredKind = 5 };
// kGroupRole holds the group's index in the store, with deleted groups counted, not the item's
// row. kFeedIdRole holds the feed's ID, which FindFeedById turns back into an index whenever one
// is needed.
constexpr int kKindRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kFeedIdRole = Qt::UserRole + 2;

// Gives an item its kind and the picture of that kind. Only feeds can be dragged, onto a
// group or a feed.
void MarkKind(QTreeWidgetItem* item, int kind) {
    // New items are drag- and drop-enabled by default. Drag is kept only for feeds, and drop is
    // removed from the root and the two lists. The unread and starred lists get the feed picture
    // here, and RebuildTree then replaces it with the group picture.
    item->setData(0, kKindRole, kind);
    Qt::ItemFlags flags = item->flags() | Qt::ItemIsDropEnabled;
    if (kind != FeedKind) {
        flags &= ~Qt::ItemIsDragEnabled;
    }
    if (kind == RootKind || kind == UnreadKind || kind == StarredKind) {
        flags &= ~Qt::ItemIsDropEnabled;
    }
    item->setFlags(flags);
    item->setIcon(0, kind == RootKind    ? TreeRootIcon()
                     : kind == GroupKind ? TreeGroupIcon()
                                         : TreeFeedIcon());
}

int KindOf(const QTreeWidgetItem* item) {
    // An item without a kind role yields an invalid QVariant, whose toInt is 0, the same as a null
    // item.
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
    tree_->setAccessibleName(Text(22102, "Feeds"));
    tree_->setRootIsDecorated(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setItemDelegate(new CFeedTreeDelegate(tree_));
    QFont font = tree_->font();
    // Sets a pixel size, not a point size: a store font size of 12 gives 14-pixel text.
    font.setPixelSize(core_.Store.FontSize + 2);
    tree_->setFont(font);
    // The filter on the tree catches the Delete key. Drag events go to the viewport, so a second
    // filter is installed there below.
    tree_->installEventFilter(this);
    // A feed is dragged onto another group (or onto one of its feeds) to move it there. The
    // drop is handled here, not by the tree: the store decides, and the item follows.
    tree_->setDragEnabled(true);
    tree_->setDragDropMode(QAbstractItemView::InternalMove);
    tree_->setDefaultDropAction(Qt::MoveAction);
    tree_->setDropIndicatorShown(false);
    tree_->viewport()->installEventFilter(this);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &CDlgLeftTree::OnCurrentItemChanged);
    // The window title shows the selected item's text, unread count included: it follows
    // every change of that text (articles read, a feed marked read, an update).
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (item == tree_->currentItem()) {
            emit TitleChanged(item->text(0));
        }
    });
    // RebuildTree restores the saved expansion with setExpanded; rebuilding_ keeps those calls
    // from being reported as changes by the user.
    for (const auto signal : {&QTreeWidget::itemExpanded, &QTreeWidget::itemCollapsed}) {
        connect(tree_, signal, this, [this] {
            if (!rebuilding_) {
                emit ExpandStateChanged();
            }
        });
    }
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QTreeWidgetItem* item = tree_->itemAt(position);
        if (item == nullptr) {
            return;  // no menu outside the items
        }
        tree_->setCurrentItem(item);
        // The lists across every feed offer what the root offers.
        const int kind = KindOf(item);
        // For a feed, FeedKind 3 minus RootKind 1 gives 2. The unread and starred lists report 0,
        // like the root.
        emit ContextMenuRequested(kind == UnreadKind || kind == StarredKind ? 0 : kind - RootKind,
                                  tree_->viewport()->mapToGlobal(position));
    });
    TranslateWindow(this, kSection);
    // The connections exist before the first build, so the final setCurrentItem in RebuildTree
    // runs OnCurrentItemChanged and shows the root, since nothing was selected before.
    RebuildTree();
}

void CDlgLeftTree::ApplyLanguage() {
    TranslateWindow(this, kSection);
    tree_->setAccessibleName(Text(22102, "Feeds"));
    // The root's label is a text of the language too; waiting for the next rebuild would
    // leave it in the old one until the window comes back from the tray.
    if (rootItem_) {
        rootItem_->setText(0, Text(11002, "RSS Feeds"));
        if (tree_->currentItem() == rootItem_) {
            emit TitleChanged(rootItem_->text(0));
        }
    }
    // This also rebuilds the unread and starred labels from the new language's texts.
    RefreshTotals();
}

CDlgLeftTree::Combined CDlgLeftTree::ShownCombination() const {
    // Based on shownItem_, the item whose articles are loaded, not on the current item. The root,
    // a feed or no shown item all give None.
    switch (KindOf(shownItem_)) {
        case GroupKind:
            return Combined::Group;
        case UnreadKind:
            return Combined::Unread;
        case StarredKind:
            return Combined::Starred;
        default:
            return Combined::None;
    }
}

void CDlgLeftTree::RefreshTotals() {
    std::uint32_t unread = 0;
    // Each group's total is summed from the store's per-feed Unread counts, looked up by group
    // index. The unread list shows the sum over all groups; for example, groups with 3 and 5
    // unread give it 8. The starred list uses starredCount_, not a fresh count.
    for (int i = 0; rootItem_ && i < rootItem_->childCount(); ++i) {
        QTreeWidgetItem* groupItem = rootItem_->child(i);
        const std::int32_t g = groupItem->data(0, kGroupRole).toInt();
        std::uint32_t total = 0;
        for (const Subscription& feed : core_.Store.Group(g).Feeds()) {
            total += feed.Unread;
        }
        unread += total;
        // Written only when the value differs, because setData emits itemChanged, which re-emits
        // the title when the group is the current item.
        if (groupItem->data(0, kUnreadTotalRole).toUInt() != total) {
            groupItem->setData(0, kUnreadTotalRole, total);
        }
    }
    if (unreadItem_) {
        unreadItem_->setText(0, FeedText(FromQString(Text(24105, "Ungelesene Artikel")), unread));
    }
    if (starredItem_) {
        starredItem_->setText(
            0, FeedText(FromQString(Text(24106, "Markierte Artikel")), starredCount_));
    }
}

void CDlgLeftTree::ChangeStarredCount(std::int64_t delta) {
    // Computed in 64 bits and clamped at 0, so a negative delta larger than the count cannot wrap
    // the unsigned value: 2 with delta -5 gives 0.
    starredCount_ = static_cast<std::uint32_t>(
        std::max<std::int64_t>(0, static_cast<std::int64_t>(starredCount_) + delta));
    RefreshTotals();
}

QString CDlgLeftTree::FeedText(const std::string& desc, std::uint32_t unread) const {
    // A count of zero leaves the name bare; 4 gives "Name (4)".
    if (unread == 0) {
        return ToQString(desc);
    }
    return ToQString(desc) + QString(" (%1)").arg(unread);
}

void CDlgLeftTree::RebuildTree() {
    // The items are about to go: what the user opened or closed must not go with them.
    StoreExpandState();
    // The selection is remembered as a group index and a feed index within that group, and the
    // loop below matches it by those indexes, not by feed ID.
    std::int32_t selectedGroup;
    std::int32_t selectedFeed;
    GetSelectedFeed(selectedGroup, selectedFeed);
    if (rootItem_) {
        // Moving to the root before rebuilding_ is set runs OnCurrentItemChanged for the item
        // being left, so its modified articles are written while that item still exists.
        tree_->setCurrentItem(rootItem_);
    }
    rebuilding_ = true;
    // With rebuilding_ set, the selection changes caused by clear and by the new items are
    // ignored. shownItem_ is reset next because clear deleted the item it pointed to.
    tree_->clear();
    shownItem_ = nullptr;
    rootItem_ = new QTreeWidgetItem(tree_, QStringList(Text(11002, "RSS Feeds")));
    MarkKind(rootItem_, RootKind);
    QTreeWidgetItem* remembered = nullptr;
    const CConfig& store = core_.Store;
    for (std::int32_t g = 0; g < store.GroupCount(); ++g) {
        const CRSSConfig& group = store.Group(g);
        // A deleted group gets no item, but g still counts it, so the group role of every item
        // stays equal to its store index.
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
            if (g == selectedGroup && static_cast<std::int32_t>(f) == selectedFeed) {
                remembered = feedItem;
            }
        }
        groupItem->setExpanded(group.Expanded);
        // A valid group with feed -1 means the group itself was selected.
        if (g == selectedGroup && selectedFeed == -1) {
            remembered = groupItem;
        }
    }
    rootItem_->setExpanded(store.RootExpanded);
    // Below the groups, lists across every feed.
    unreadItem_ = new QTreeWidgetItem(tree_);
    MarkKind(unreadItem_, UnreadKind);
    // MarkKind gave these lists the feed picture; they take the group picture instead. Their
    // labels come from RefreshTotals.
    unreadItem_->setIcon(0, TreeGroupIcon());
    starredItem_ = new QTreeWidgetItem(tree_);
    MarkKind(starredItem_, StarredKind);
    starredItem_->setIcon(0, TreeGroupIcon());
    // The starred count is recounted from the stored article files on every rebuild;
    // ChangeStarredCount adjusts it in between rebuilds.
    starredCount_ = CountAllStarred(store, core_.ProgramDirectory);
    RefreshTotals();
    rebuilding_ = false;
    // Set after rebuilding_ is cleared, so the change is handled like any other selection and the
    // remembered item's articles load. Without a match, the root is chosen.
    tree_->setCurrentItem(remembered ? remembered : rootItem_);
}

void CDlgLeftTree::GetSelectedFeed(std::int32_t& group, std::int32_t& feed) const {
    FeedOf(tree_->currentItem(), group, feed);
}

void CDlgLeftTree::FeedOf(const QTreeWidgetItem* item, std::int32_t& group,
                          std::int32_t& feed) const {
    // Both outputs are -1 unless the item is a group or a feed, and a group sets only group. A
    // feed's index is looked up by its ID; an ID no longer in the group leaves feed at -1 with
    // group set.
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
    // Selection changes during a rebuild are handled once, by the final setCurrentItem in
    // RebuildTree.
    if (rebuilding_) {
        return;
    }
    if (ArticlesModified) {
        // The list on screen still belongs to the previous item.
        SaveArticlesOf(previous);
        ArticlesModified = false;
    }
    // BusyFeed is cleared here; ShowSelection sets it again only when it loads a single feed.
    core_.BusyFeed = FeedPosition{};
    ShowSelection(false);
    if (current) {
        emit TitleChanged(current->text(0));
    }
    emit SelectionChanged();
}

void CDlgLeftTree::ShowSelection(bool force) {
    QTreeWidgetItem* item = tree_->currentItem();
    // Store.Articles and shownSources_ are emptied before any branch runs, so every branch starts
    // from an empty list.
    core_.Store.Articles.clear();
    shownSources_.clear();
    // The root loads no articles and is reported with RootShown instead of ArticlesShown.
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
    const int kind = KindOf(item);
    // A group passes its own index, so only its feeds are combined; the unread and starred lists
    // pass -1. shownSources_ records where each article came from and is later handed to
    // SaveCombinedArticles.
    if (kind == GroupKind || kind == UnreadKind || kind == StarredKind) {
        // The shown articles' own feed files are written when the selection moves on.
        shownSources_ = LoadCombinedArticles(core_.Store, core_.ProgramDirectory,
                                             kind == GroupKind ? g : -1, core_.Store.Articles);
    } else if (g >= 0 && f >= 0) {
        core_.BusyFeed = FeedPosition{g, f};
        const CRSSConfig& group = core_.Store.Group(g);
        const Subscription& feed = group.Feed(static_cast<std::size_t>(f));
        // A list that failed to save earlier takes precedence over the file, and ArticlesModified
        // is set so that leaving the feed tries the save again.
        if (const auto unsaved = unsaved_.find(std::make_pair(g, feed.ID));
            unsaved != unsaved_.end()) {
            core_.Store.Articles = unsaved->second;
            ArticlesModified = true;
        } else {
            LoadArticles(ArticleStorePath(core_.ProgramDirectory, group.Name, feed.Desc),
                         ArticleFileMode::Display, core_.Store.Articles);
        }
        // The unread count is recomputed from the list just loaded and stored, so the label and
        // the store match what is on screen.
        ShowUnreadOfShownList(item, g, f, feed.Desc);
        ShowLastResult(item, g, feed.ID);
        const QString failure = FailureText(g, feed.ID, feed.Desc);
        if (!failure.isEmpty()) {
            emit StatusText(failure);
        }
    }
    shownItem_ = item;
    emit ArticlesShown();
}

QTreeWidgetItem* CDlgLeftTree::GroupItem(std::int32_t group) const {
    // Matches the stored group index, not the row. It returns null for a deleted group or before
    // the first build.
    for (int i = 0; rootItem_ && i < rootItem_->childCount(); ++i) {
        if (rootItem_->child(i)->data(0, kGroupRole).toInt() == group) {
            return rootItem_->child(i);
        }
    }
    return nullptr;
}

void CDlgLeftTree::NewFeed(const std::string& address) {
    // The receiving group: the selected group, the selected feed's group, or for the root the
    // first group shown under it.
    std::int32_t group;
    std::int32_t feed;
    GetSelectedFeed(group, feed);
    // The root, the two lists and an empty selection all give group -1, so the first group item
    // receives the feed. With no groups, the dialog still opens but nothing is added.
    if (group < 0 && rootItem_ && rootItem_->childCount() > 0) {
        group = rootItem_->child(0)->data(0, kGroupRole).toInt();
    }
    CDlgNewFeed dialog(core_.Store, core_.ProgramDirectory, FeedPosition{group, -1}, this);
    if (!address.empty()) {
        dialog.SetUrl(address);
    }
    if (dialog.exec() != QDialog::Accepted || group < 0) {
        return;
    }
    BusyCursor busy;
    // AddFeed returns no ID when it fails, and then neither the items nor the configuration
    // change.
    const std::optional<std::uint32_t> id = core_.Store.AddFeed(group, dialog.Url(), dialog.Name());
    QTreeWidgetItem* groupItem = GroupItem(group);
    if (!id || groupItem == nullptr) {
        return;
    }
    // The new item shows the bare name without a count. Selecting it below runs ShowSelection,
    // which sets the count once the feed is loaded.
    auto* feedItem = new QTreeWidgetItem(groupItem, QStringList(ToQString(dialog.Name())));
    MarkKind(feedItem, FeedKind);
    feedItem->setData(0, kGroupRole, group);
    feedItem->setData(0, kFeedIdRole, *id);
    groupItem->setExpanded(true);
    // Saved before selecting. Selecting the new feed then loads it through OnCurrentItemChanged,
    // and its first download is requested right away.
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
    // The store gets the file-name-safe form of the name, while the new item shows the name as
    // typed until the next rebuild.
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
    // Refused while the feed on screen belongs to this group or any of its feeds is downloading,
    // because a rename moves every article file of the group.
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
    // The files are moved and the store renamed before the configuration is saved, so the saved
    // names match the files on disk.
    RenameGroup(group, dialog.Name());
    SaveSubscriptions();
    item->setText(0, ToQString(dialog.Name()));
    emit TitleChanged(item->text(0));
}

void CDlgLeftTree::EditFeed(QTreeWidgetItem* item, std::int32_t group, std::int32_t feed) {
    // Checks both the feed being downloaded now, by position, and any run the runner holds for the
    // feed's ID, because renaming moves the feed's article file.
    if (core_.DownloadingFeed.load() == FeedPosition{group, feed} ||
        core_.Runner.IsDownloading(
            group, core_.Store.Group(group).Feed(static_cast<std::size_t>(feed)).ID)) {
        ShowMessage(this, Text(21002,
                               "Dieser Feed wird gerade aktualisiert. Bitte warten "
                               "Sie mit dem Umbenennen."));
        return;
    }
    // A copy: the entry moves when the feed changes its group.
    const Subscription current = core_.Store.Group(group).Feed(static_cast<std::size_t>(feed));
    CDlgNewFeed dialog(core_.Store, core_.ProgramDirectory, FeedPosition{group, feed}, this);
    dialog.SetCaption(Text(21001, "Feed bearbeiten"));
    dialog.SetEditMode(true);
    dialog.SetName(current.Desc);
    dialog.SetUrl(current.Link);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // A change of group goes through MoveFeed, which returns the feed's new ID in the target
    // group. The new link is then applied to the feed found by that ID.
    if (dialog.Group() != group) {
        // Name and group change in one step, so the article file moves once.
        const std::string newName = dialog.Name() == current.Desc ? std::string() : dialog.Name();
        const std::optional<std::uint32_t> id =
            MoveFeed(group, current.ID, dialog.Group(), newName);
        // These stay -1 when the move failed or the moved item cannot be found, and then the link
        // is left unchanged.
        std::int32_t movedGroup = -1;
        std::int32_t movedFeed = -1;
        if (id) {
            FeedOf(FeedItem(dialog.Group(), *id), movedGroup, movedFeed);
        }
        if (movedFeed >= 0 && dialog.Url() != current.Link) {
            core_.Store.SetFeedLink(movedGroup, static_cast<std::size_t>(movedFeed), dialog.Url());
            SaveSubscriptions();
        }
        return;
    }
    // Same group: the file and the store name change together under the file lock, and then the
    // link changes.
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
    const int kind = KindOf(item);
    // Combined lists are written back to each article's own feed through shownSources_. A failure
    // there is only reported; nothing is kept for a later try.
    if (kind == GroupKind || kind == UnreadKind || kind == StarredKind) {
        BusyCursor busy;
        if (!SaveCombinedArticles(core_.Store, core_.ProgramDirectory, core_.Store.Articles,
                                  shownSources_)) {
            emit StatusText(
                ToQString(LoadText(24107, "Nicht alle Markierungen konnten gespeichert werden.")));
        }
        return;
    }
    std::int32_t g;
    std::int32_t f;
    FeedOf(item, g, f);
    // For the root, no item, or a feed no longer in the store, there is nothing to write.
    if (g < 0 || f < 0) {
        return;
    }
    BusyCursor busy;
    const CRSSConfig& group = core_.Store.Group(g);
    const Subscription& feed = group.Feed(static_cast<std::size_t>(f));
    // A single feed's list is keyed by group index and feed ID. A successful save removes any list
    // kept from an earlier failure.
    const auto key = std::make_pair(g, feed.ID);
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
        const auto feeds = static_cast<long long>(group.FeedCount());
        // feeds > 0 is the flag that protects against a hasty Return, so an empty group can still
        // be deleted with Return.
        if (!AskYesNo(this, ToQString(DeleteGroupQuestion(group.Name, feeds)), feeds > 0)) {
            return;
        }
        BusyCursor busy;
        // The group's waiting lists are dropped first, so nothing later tries to write them into
        // the deleted group's files.
        std::erase_if(unsaved_, [g](const auto& entry) { return entry.first.first == g; });
        core_.Store.DeleteGroup(g, core_.ProgramDirectory);
        RemoveSelectedItem(item);
        SaveSubscriptions();
    } else if (kind == FeedKind && g >= 0 && f >= 0) {
        const CRSSConfig& group = core_.Store.Group(g);
        const std::string name = group.Feed(static_cast<std::size_t>(f)).Desc;
        // As for a group: when stored articles would go with the feed, Return keeps it.
        const bool articlesStored =
            FileExists(ArticleStorePath(core_.ProgramDirectory, group.Name, name));
        if (!AskYesNo(this, ToQString(DeleteFeedQuestion(name)), articlesStored)) {
            return;
        }
        BusyCursor busy;
        // The ID is read before RemoveFeed, while index f still points at this feed.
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
    // Without blocking, deleting the current item would fire currentItemChanged, and
    // OnCurrentItemChanged would run while the item is being destroyed.
    tree_->blockSignals(true);
    delete item;
    tree_->blockSignals(false);
    core_.BusyFeed = FeedPosition{};
    // Cleared so that ShowSelection loads whatever item Qt made current, instead of taking it for
    // the list already shown.
    shownItem_ = nullptr;
    ShowSelection(false);
    if (tree_->currentItem()) {
        emit TitleChanged(tree_->currentItem()->text(0));
    }
    emit SelectionChanged();
}

RequestOutcome CDlgLeftTree::RequestRun(const UpdateRequest& request) {
    // A run that starts at once is silent; a duplicate or waiting request is explained in the
    // status bar. The outcome is returned so UpdateSelectedFeed can tell whether a run started.
    const RequestOutcome outcome = core_.Runner.Request(request);
    if (outcome == RequestOutcome::AlreadyUnderWay) {
        emit StatusText(Text(20110, "Diese Aktualisierung läuft bereits."));
    } else if (outcome == RequestOutcome::Queued) {
        emit StatusText(Text(20111, "Die Aktualisierung folgt, sobald die laufende beendet ist."));
    }
    return outcome;
}

void CDlgLeftTree::UpdateSelection() {
    const QTreeWidgetItem* item = tree_->currentItem();
    switch (KindOf(item)) {
        case RootKind:
            RequestRun(UpdateRequest::AllGroupsRun(false));
            break;
        case GroupKind:
            RequestRun(UpdateRequest::GroupRun(item->data(0, kGroupRole).toInt()));
            break;
        case FeedKind:
            UpdateSelectedFeed();
            break;
        // The unread and starred lists have no update of their own.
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
    // The shown marks reach the file before the download merges new articles into it.
    // ArticlesModified is then cleared, because the list on screen has been saved or kept in
    // unsaved_.
    SaveShownArticles();
    ArticlesModified = false;
    // The download runs on the worker; the window stays usable and shows the wait cursor
    // until SingleFeedUpdateFinished. A request that waits for a run shows no wait cursor.
    if (RequestRun(UpdateRequest::FeedRun(g, f)) == RequestOutcome::Started) {
        // Qt stacks override cursors, so the flag pairs this one set with exactly one restore.
        waitingForSingleFeed_ = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

void CDlgLeftTree::SingleFeedUpdateFinished(const UpdateRequest& request, int result) {
    if (waitingForSingleFeed_) {
        waitingForSingleFeed_ = false;
        QApplication::restoreOverrideCursor();
    }
    // The request carries indexes, so the feed is looked up by position. If it is gone, desc stays
    // empty and only the generic texts are shown.
    const std::optional<FeedSnapshot> feed =
        core_.Store.Snapshot(request.GroupIndex, static_cast<std::size_t>(request.FeedIndex));
    const std::string desc = feed ? feed->Feed.Desc : std::string();
    // A negative result is a failure; otherwise the result is handed to FeedNewArticlesText as the
    // number of new articles.
    if (result < 0) {
        const QString failure =
            feed ? FailureText(request.GroupIndex, feed->Feed.ID, desc) : QString();
        emit StatusText(!failure.isEmpty() ? failure : ToQString(FeedUpdateFailedText(desc)));
        if (QTreeWidgetItem* item = feed ? FeedItem(request.GroupIndex, feed->Feed.ID) : nullptr) {
            ShowLastResult(item, request.GroupIndex, feed->Feed.ID);
        }
        return;
    }
    // The new articles are on screen already when the feed is: TakeNewArticles showed them
    // as they came. A feed whose request waited may be out of sight by now.
    if (feed) {
        RefreshFeedText(request.GroupIndex, feed->Feed.ID);
    }
    emit StatusText(ToQString(FeedNewArticlesText(desc, result)));
}

void CDlgLeftTree::TakeNewArticles(std::int32_t group, std::uint32_t feedId) {
    QTreeWidgetItem* item = tree_->currentItem();
    // Only acts when the current item is also the shown one and is exactly this feed, by group
    // index and ID.
    if (item == nullptr || item != shownItem_ || KindOf(item) != FeedKind ||
        item->data(0, kGroupRole).toInt() != group ||
        item->data(0, kFeedIdRole).toUInt() != feedId) {
        return;  // another feed is on screen; its file gets the articles alone
    }
    std::int32_t g;
    std::int32_t f;
    GetSelectedFeed(g, f);
    if (g < 0 || f < 0) {
        return;
    }
    // The marks go to the file first, which keeps the merged articles above them; a list that
    // could not be written stays as it is, so that no mark is lost.
    const std::size_t before = core_.Store.Articles.size();
    SaveShownArticles();
    const CRSSConfig& feeds = core_.Store.Group(g);
    const Subscription& feed = feeds.Feed(static_cast<std::size_t>(f));
    // The save failed and the marks now wait in unsaved_; reloading the file here would replace
    // them with the file's older marks.
    if (unsaved_.count(std::make_pair(g, feed.ID)) > 0) {
        return;
    }
    ArticlesModified = false;
    ArticleList reread;
    LoadArticles(ArticleStorePath(core_.ProgramDirectory, feeds.Name, feed.Desc),
                 ArticleFileMode::Display, reread);
    // A file with fewer articles cannot be the same list grown. For example, with 40 shown,
    // reading back 43 reports 3 added at the top, while reading back 38 leaves the list alone.
    if (reread.size() < before) {
        return;  // not the file the list came from; the next showing reads it
    }
    core_.Store.Articles = std::move(reread);
    ShowUnreadOfShownList(item, g, f, feed.Desc);
    emit ArticlesAddedAtTop(core_.Store.Articles.size() - before);
}

void CDlgLeftTree::ShowUnreadOfShownList(QTreeWidgetItem* item, std::int32_t group,
                                         std::int32_t feed, const std::string& desc) {
    // The count is taken from the list on screen and written to the store, and RefreshTotals then
    // carries it into the group total and the unread list.
    const std::uint32_t unread = CountUnread(core_.Store.Articles);
    core_.Store.SetUnread(group, static_cast<std::size_t>(feed), unread);
    item->setText(0, FeedText(desc, unread));
    RefreshTotals();
}

QTreeWidgetItem* CDlgLeftTree::FeedItem(std::int32_t group, std::uint32_t feedId) const {
    if (!rootItem_) {
        return nullptr;
    }
    // Only groups that have an item are searched, so a feed in a deleted group yields null.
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
    // Skipped for a deleted group or for a feed without an item; the totals are refreshed in every
    // case.
    if (item && feed && !feed->GroupDeleted) {
        item->setText(0, FeedText(feed->Feed.Desc, feed->Feed.Unread));
        ShowLastResult(item, group, feedId);
    }
    RefreshTotals();
}

QString CDlgLeftTree::FailureText(std::int32_t group, std::uint32_t feedId,
                                  const std::string& desc) const {
    const std::optional<FeedResult> result = core_.Runner.LastResult(group, feedId);
    // No result yet, or a successful one, gives an empty text, which callers treat as nothing to
    // report.
    if (!result || result->Succeeded()) {
        return QString();
    }
    return ToQString(FeedUpdateFailedText(desc) + " (" + FeedFailureReason(*result) + ")");
}

void CDlgLeftTree::ShowLastResult(QTreeWidgetItem* item, std::int32_t group,
                                  std::uint32_t feedId) const {
    const std::optional<FeedResult> result = core_.Runner.LastResult(group, feedId);
    // Success puts back the feed picture, replacing any warning left by an earlier failure, with
    // the result's note as tooltip; no result at all clears the tooltip. A failure takes the
    // desktop theme's warning icon, or the style's own when the theme has none.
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
    // The expansion is copied into the store so that the saved configuration keeps it.
    StoreExpandState();
    core_.SaveConfiguration();
}

void CDlgLeftTree::StoreExpandState() {
    // Before the first build there are no items, and the store's flags stay as they were loaded.
    if (!rootItem_) {
        return;
    }
    core_.Store.RootExpanded = rootItem_->isExpanded();
    for (int i = 0; i < rootItem_->childCount(); ++i) {
        const QTreeWidgetItem* groupItem = rootItem_->child(i);
        // Indexed by the group role, so each item writes back to its own store entry whatever its
        // row.
        core_.Store.Group(groupItem->data(0, kGroupRole).toInt()).Expanded =
            groupItem->isExpanded();
    }
}

namespace {

void MoveStoreFile(const std::string& from, const std::string& to) {
    // A path that does not change, as when the name is the same, or a feed with no file yet, needs
    // no move.
    if (from != to && FileExists(from)) {
        std::rename(from.c_str(), to.c_str());  // a failed move leaves the old file
    }
}

}  // namespace

void CDlgLeftTree::RenameGroup(std::int32_t group, const std::string& name) {
    // The lock is held across the file moves and the store rename, so no other holder of
    // ArticleFilesMutex sees files and names out of step.
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const CRSSConfig& target = core_.Store.Group(group);
    for (const Subscription& feed : target.Feeds()) {
        // The old paths use target.Name before the store is renamed; reading it after RenameGroup
        // would give the new name on both sides and move nothing.
        MoveStoreFile(ArticleStorePath(core_.ProgramDirectory, target.Name, feed.Desc),
                      ArticleStorePath(core_.ProgramDirectory, name, feed.Desc));
    }
    core_.Store.RenameGroup(group, name);
}

void CDlgLeftTree::RenameFeed(std::int32_t group, std::int32_t feed, const std::string& desc) {
    std::lock_guard<std::mutex> lock(ArticleFilesMutex());
    const CRSSConfig& target = core_.Store.Group(group);
    const auto index = static_cast<std::size_t>(feed);
    // The old description is read from the store before RenameFeed changes it.
    MoveStoreFile(ArticleStorePath(core_.ProgramDirectory, target.Name, target.Feed(index).Desc),
                  ArticleStorePath(core_.ProgramDirectory, target.Name, desc));
    core_.Store.RenameFeed(group, index, desc);
}

std::optional<std::uint32_t> CDlgLeftTree::MoveFeed(std::int32_t group, std::uint32_t feedId,
                                                    std::int32_t target,
                                                    const std::string& newName) {
    QTreeWidgetItem* item = FeedItem(group, feedId);
    QTreeWidgetItem* targetItem = GroupItem(target);
    // Moving to the same group, or with an item missing on either side, does nothing and returns
    // no ID.
    if (target == group || item == nullptr || targetItem == nullptr) {
        return std::nullopt;
    }
    // The marks of the list on screen reach the file before it moves.
    if (ArticlesModified && tree_->currentItem() == shownItem_) {
        SaveShownArticles();
        ArticlesModified = false;
    }
    // The old name is captured for the problem message before the move can change it.
    const std::string name = core_.Store.SnapshotById(group, feedId)->Feed.Desc;
    FeedMove move;
    {
        BusyCursor busy;
        // core_.MoveFeed gets a callback that saves the configuration, expansion state included,
        // for core_ to call.
        move = core_.MoveFeed(group, feedId, target, newName, [this] {
            StoreExpandState();
            return core_.SaveConfiguration();
        });
    }
    if (move.Problem != FeedMoveProblem::None) {
        const std::string why =
            FeedMoveProblemText(move.Problem, name, core_.Store.Group(target).Name);
        // An empty text means the problem needs no message.
        if (!why.empty()) {
            ShowMessage(this, ToQString(why));
        }
        return std::nullopt;
    }
    // Marks that could not be written wait for the feed under its new place.
    if (auto unsaved = unsaved_.extract(std::make_pair(group, feedId)); !unsaved.empty()) {
        // The map node is taken out and re-keyed to the target group index and the new ID, so the
        // waiting article list moves without being copied.
        unsaved.key() = std::make_pair(target, move.Id);
        unsaved_.insert(std::move(unsaved));
    }
    // The item moves without the selection noticing: a feed on screen stays on screen.
    const bool current = tree_->currentItem() == item;
    // With signals blocked, removing and re-adding the item neither triggers selection handling
    // nor saves or reloads the list.
    tree_->blockSignals(true);
    item->parent()->removeChild(item);
    item->setData(0, kGroupRole, target);
    item->setData(0, kFeedIdRole, move.Id);
    const Subscription& moved = core_.Store.Group(target).Feed(move.Feed);
    item->setText(0, FeedText(moved.Desc, moved.Unread));
    ShowLastResult(item, target, move.Id);
    // addChild appends, so the moved feed's item sits last in the target group.
    targetItem->addChild(item);
    targetItem->setExpanded(true);
    if (current) {
        tree_->setCurrentItem(item);
    }
    tree_->blockSignals(false);
    // The feed on screen may be the moved one, or one after it in the old group.
    if (core_.BusyFeed.load().Group >= 0) {
        std::int32_t shownGroup;
        std::int32_t shownFeed;
        FeedOf(shownItem_, shownGroup, shownFeed);
        core_.BusyFeed = shownFeed >= 0 ? FeedPosition{shownGroup, shownFeed} : FeedPosition{};
    }
    if (current) {
        emit TitleChanged(item->text(0));
    }
    emit SelectionChanged();
    return move.Id;
}

QTreeWidgetItem* CDlgLeftTree::DraggedFeed(const QDropEvent* event) const {
    if (event->source() != tree_) {
        // Drags from other widgets or programs are refused.
        return nullptr;  // only moves within the tree
    }
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // In SingleSelection mode the one selected item is the dragged one, and only a feed qualifies.
    return selected.size() == 1 && KindOf(selected.first()) == FeedKind ? selected.first()
                                                                        : nullptr;
}

std::int32_t CDlgLeftTree::DropTarget(const QDropEvent* event) const {
    const QTreeWidgetItem* dragged = DraggedFeed(event);
    // Dropping on a feed counts as dropping on its group. For example, a feed of group 2 over any
    // feed of group 5 gives 5; over group 2 or its feeds, or over the root or the lists, it gives
    // -1.
    const QTreeWidgetItem* over = tree_->itemAt(event->position().toPoint());
    const int kind = KindOf(over);
    if (dragged == nullptr || (kind != GroupKind && kind != FeedKind)) {
        return -1;
    }
    const std::int32_t target = over->data(0, kGroupRole).toInt();
    return target == dragged->data(0, kGroupRole).toInt() ? -1 : target;
}

bool CDlgLeftTree::HandleDragEvent(QEvent* event) {
    // The three drag events are always consumed, so the tree's own InternalMove handling never
    // runs; every other event returns false and goes on to the viewport.
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            // DragEnter accepts any dragged feed; whether the spot under it is a valid target is
            // decided on each DragMove.
            if (DraggedFeed(enter) != nullptr) {
                enter->acceptProposedAction();
            } else {
                enter->ignore();
            }
            return true;
        }
        case QEvent::DragMove: {
            // Answered for the point only, so that every move is asked about again.
            auto* move = static_cast<QDragMoveEvent*>(event);
            const QRect point(move->position().toPoint(), QSize(1, 1));
            if (DropTarget(move) >= 0) {
                move->setDropAction(Qt::MoveAction);
                move->accept(point);
            } else {
                move->ignore(point);
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::int32_t target = DropTarget(drop);
            const QTreeWidgetItem* dragged = DraggedFeed(drop);
            // The tree must not remove the item itself: MoveFeed has moved it already.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            // The group index and ID are captured rather than the item pointer, and MoveFeed looks
            // the item up again when the queued call runs.
            if (target >= 0 && dragged != nullptr) {
                const std::int32_t group = dragged->data(0, kGroupRole).toInt();
                const std::uint32_t feedId = dragged->data(0, kFeedIdRole).toUInt();
                // After the drag has ended: a message box must not open inside the drag.
                QMetaObject::invokeMethod(
                    this, [this, group, feedId, target] { MoveFeed(group, feedId, target); },
                    Qt::QueuedConnection);
            }
            return true;
        }
        default:
            return false;
    }
}

bool CDlgLeftTree::SelectFeed(std::int32_t group, std::uint32_t feedId) {
    // setCurrentItem triggers the usual selection handling. The result is false when the feed has
    // no item.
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

TreePlace CDlgLeftTree::CurrentPlace() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    // Only groups and feeds fill in the place; for the root and the two lists it stays
    // default-constructed.
    TreePlace place;
    const int kind = KindOf(item);
    if (kind == GroupKind || kind == FeedKind) {
        place.Group = item->data(0, kGroupRole).toInt();
    }
    if (kind == FeedKind) {
        place.FeedId = item->data(0, kFeedIdRole).toUInt();
    }
    return place;
}

bool CDlgLeftTree::ReturnTo(const TreePlace& place) {
    // A group below 0 selects the root. With a FeedId, the feed is found by ID; otherwise the
    // group is found by index.
    QTreeWidgetItem* item = place.Group < 0 ? rootItem_
                            : place.FeedId  ? FeedItem(place.Group, *place.FeedId)
                                            : GroupItem(place.Group);
    // The item may be gone, for example after its group or feed was deleted, and then the
    // selection stays where it is.
    if (item == nullptr) {
        return false;
    }
    tree_->setCurrentItem(item);
    return true;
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
    // Viewport drag events are handled first. HandleDragEvent returns false for every other event,
    // which then falls through to the checks below.
    if (watched == tree_->viewport() && HandleDragEvent(event)) {
        return true;
    }
    // Delete is consumed whatever is selected; DeleteSelection itself ignores the root and the two
    // lists.
    if (watched == tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
