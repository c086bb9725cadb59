/*
 * CViewRight1 shows the store's articles through ArticleListModel and works with two partners: the
 * tree (CDlgLeftTree), which names the shown feed or combined list and keeps the unread and
 * starred labels, and the browser pane (CViewRight2), which shows the chosen article's page. A
 * user's selection change reaches OnSelectionChanged, which shows the page and marks the article
 * read. Every rebuild of the rows runs with changingRows_ set, so that the selection moves it
 * causes are not taken for the user's. generation_ rises with Refill, Clear,
 * RefillAfterNewArticles and RestoreDeleted, and a deletion's undo acts only while it is
 * unchanged. Marking, starring and deleting use the tree, so SetPartners must have given one
 * first.
 */
#include "gui/list/article_list.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QUrl>
#include <algorithm>

#include "core/app/app_core.h"
#include "core/app/readable_article_page.h"
#include "core/lang/text_format.h"
#include "core/model/feed_html_sanitizer.h"
#include "gui/article/article_page_view.h"
#include "gui/article/browser_view.h"
#include "gui/list/article_columns.h"
#include "gui/list/article_list_model.h"
#include "gui/list/article_sort.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/current_row_speech.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/skin_header_ctrl.h"

namespace kestrova {
namespace {

// The store's font size is a cell height, as the configuration has always meant it; the
// letters themselves take about seven eighths of it.
QFont ListFont(const CConfig& store, bool bold) {
    QFont font(ToQString(store.FontFace));
    // Example: a FontSize of 16 gives 16 * 7 / 8 = 14 pixels; a FontSize of 4 gives 3, which the
    // floor raises to 6.
    font.setPixelSize(std::max(6, store.FontSize * 7 / 8));
    font.setBold(bold);
    return font;
}

}  // namespace

CViewRight1::CViewRight1(CAppCore& core, QWidget* parent)
    : QTreeView(parent), core_(core), model_(new ArticleListModel(core.Store.Articles, this)) {
    setObjectName("ArticleList");
    setModel(model_);
    SpeakCurrentRowChanges(this);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);  // lets a long list lay out without measuring every row
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);  // the headings sort through SortByHeading, store order included
    setIconSize(QSize(16, 16));
    // The header is replaced before the header() calls below, so that they configure this header
    // and not the default one.
    setHeader(new CSkinHeaderCtrl(Qt::Horizontal, this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    Retranslate();
    // Connected after setModel, because setModel gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CViewRight1::OnSelectionChanged);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CViewRight1::SortByHeading);
    // The saved order applies before the first fill, and ShowOrder puts the matching arrow on the
    // heading.
    model_->SetOrder(LoadArticleOrder());
    ShowOrder();
    // sectionResized also fires for the program's own setColumnWidth calls; fittingColumns_ is set
    // around those, so only a drag by the user counts as a choice and is reported.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (!fittingColumns_) {
            columnsSetByUser_ = true;
            emit ColumnWidthsChanged();
        }
    });

    // Each action carries its command id as data; its text is set anew in MenuActions and
    // UpdateStarActions, so that a change of language shows up.
    deleteAction_ = new QAction(this);
    deleteAction_->setData(command::DeleteArticles);
    markUnreadAction_ = new QAction(this);
    markUnreadAction_->setData(command::MarkUnread);
    markReadAction_ = new QAction(this);
    markReadAction_->setData(command::MarkRead);
    starAction_ = new QAction(this);
    starAction_->setData(command::StarArticles);
    unstarAction_ = new QAction(this);
    unstarAction_->setData(command::UnstarArticles);
    connect(starAction_, &QAction::triggered, this, [this] { StarSelected(true); });
    connect(unstarAction_, &QAction::triggered, this, [this] { StarSelected(false); });
    connect(deleteAction_, &QAction::triggered, this, &CViewRight1::DeleteSelected);
    connect(markUnreadAction_, &QAction::triggered, this, [this] { MarkSelected(true); });
    connect(markReadAction_, &QAction::triggered, this, [this] { MarkSelected(false); });
}

CViewRight1::~CViewRight1() = default;

void CViewRight1::Retranslate() {
    model_->SetHeadings(Text(18001, "Titel"), Text(18002, "Datum"), Text(24108, "Feed"));
    setAccessibleName(Text(22103, "Artikel"));
}

void CViewRight1::SetPartners(CDlgLeftTree* tree, CViewRight2* browser) {
    tree_ = tree;
    browser_ = browser;
}

// Runs once, from the first resizeEvent in which the view is visible and has a real size.
// FitColumns does nothing when RestoreColumns found saved widths.
void CViewRight1::SetUp() {
    setUpDone_ = true;
    model_->SetFonts(ListFont(core_.Store, false), ListFont(core_.Store, true));
    setFont(ListFont(core_.Store, false));
    RestoreColumns();
    FitColumns();
    if (model_->rowCount() > 0) {
        SelectRow(0);
    }
    // SelectRow(0) has just shown row 0 and set lastShownItem_ to 0; the reset makes a later
    // selection change that involves row 0 count as new.
    lastShownItem_ = -1;
}

void CViewRight1::FitColumns() {
    // Title and date share the width ten to four, leaving a fifteenth free. The window reaches
    // its real width only after the window manager has placed it, so the columns follow the
    // width until the user sets them by hand.
    if (columnsSetByUser_) {
        return;
    }
    // Example: a viewport 760 wide gives a unit of 50; two columns get 500 and 200, three get 400,
    // 150 and 150, and the remaining 60 stays free.
    const int unit = viewport()->width() / 15;
    fittingColumns_ = true;
    if (model_->columnCount() < 3) {
        setColumnWidth(0, 10 * unit);
        setColumnWidth(1, 4 * unit);
    } else {
        setColumnWidth(0, 8 * unit);
        setColumnWidth(1, 3 * unit);
        setColumnWidth(2, 3 * unit);
    }
    fittingColumns_ = false;
}

void CViewRight1::RestoreColumns() {
    // An empty list means no widths were saved for this column count, and the columns keep
    // following the width.
    const QList<int> widths = LoadArticleColumnWidths(model_->columnCount());
    if (widths.isEmpty()) {
        return;
    }
    fittingColumns_ = true;
    for (int column = 0; column < widths.size(); ++column) {
        setColumnWidth(column, widths[column]);
    }
    fittingColumns_ = false;
    // From now on FitColumns leaves the columns alone, as after a drag by the user.
    columnsSetByUser_ = true;
}

QList<int> CViewRight1::ColumnWidths() const {
    QList<int> widths;
    for (int column = 0; column < model_->columnCount(); ++column) {
        widths.append(columnWidth(column));
    }
    return widths;
}

// Without a tree, or for a single feed (Combined::None), the model gets no sources; otherwise it
// gets the tree's sources and flags saying whether the list is the unread or the starred one.
void CViewRight1::ShowCombination() {
    const CDlgLeftTree::Combined combined =
        tree_ ? tree_->ShownCombination() : CDlgLeftTree::Combined::None;
    model_->SetSources(combined == CDlgLeftTree::Combined::None ? nullptr : &tree_->ShownSources(),
                       combined == CDlgLeftTree::Combined::Unread,
                       combined == CDlgLeftTree::Combined::Starred);
}

void CViewRight1::Refill() {
    // Raising the generation makes any pending undo of a deletion do nothing in the new list.
    ++generation_;
    ShowCombination();
    // The model's reset drops the selection; changingRows_ keeps OnSelectionChanged from treating
    // that as the user's doing.
    changingRows_ = true;
    model_->Refill();
    changingRows_ = false;
    lastShownItem_ = -1;
    FitColumns();  // the feed column may have come or gone
    // A reset keeps the scroll bar where the previous feed left it; new articles stand at
    // the top, so that is where a newly shown feed starts.
    scrollToTop();
}

void CViewRight1::Clear() {
    ++generation_;
    changingRows_ = true;
    model_->Clear();
    changingRows_ = false;
    lastShownItem_ = -1;
}

void CViewRight1::RefillAfterNewArticles(std::size_t addedAtTop) {
    // Example: the current article stood at store index 5 and 3 articles came in at the top, so
    // ChangeRows looks for it at index 8.
    ++generation_;  // the articles moved down
    ChangeRows([this] { model_->Refill(); }, addedAtTop);
}

void CViewRight1::ChangeRows(const std::function<void()>& change, std::size_t shift) {
    const QModelIndex current = currentIndex();
    // The row is checked against rowCount because the current index can point past the model's
    // rows.
    const bool hadArticle = current.isValid() && current.row() < model_->rowCount();
    const std::size_t article = hadArticle ? model_->ArticleIndex(current.row()) + shift : 0;
    changingRows_ = true;
    change();
    // RowOf gives -1 when the article is hidden or gone; lastShownItem_ then becomes -1 and the
    // next selection counts as new.
    const int row = hadArticle ? model_->RowOf(article) : -1;
    if (row >= 0) {
        // Selected while changingRows_ is still set, so the article is neither shown again nor
        // marked read.
        SelectRow(row);
        scrollTo(model_->index(row, 0));
    }
    lastShownItem_ = row;
    changingRows_ = false;
}

void CViewRight1::SetFilter(const std::string& query, bool unreadOnly) {
    // Capturing by reference is enough because ChangeRows runs the change before it returns.
    ChangeRows([&] { model_->SetQuery(query, unreadOnly); });
}

void CViewRight1::SortByHeading(int column) {
    // Column 0 is the title and column 1 the date.
    if (column > 1) {
        return;  // the feed column keeps the order
    }
    const ArticleOrder order = OrderAfterHeadingClick(model_->Order(), column);
    ChangeRows([&] { model_->SetOrder(order); });
    SaveArticleOrder(order);
    ShowOrder();
}

void CViewRight1::ShowOrder() {
    const ArticleOrder order = model_->Order();
    const int heading = HeadingOfOrder(order);
    // A negative heading, an order that belongs to no heading, hides the arrow.
    header()->setSortIndicatorShown(heading >= 0);
    header()->setSortIndicator(heading,
                               order.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool CViewRight1::SelectUnreadFrom(int start, bool forward) {
    const int rows = model_->rowCount();
    // The start row itself is skipped: a start of -1 forward begins at row 0, and rowCount
    // backward begins at the last row. The selection stays as it is when nothing is found.
    for (int row = forward ? start + 1 : start - 1; row >= 0 && row < rows;
         row += forward ? 1 : -1) {
        if (!model_->Article(row).Readed) {
            SelectRow(row);
            scrollTo(model_->index(row, 0));
            return true;
        }
    }
    return false;
}

bool CViewRight1::SelectNextUnread(bool forward) {
    // A current row that is not selected (the view makes the first row current when it gets
    // the focus) shows nothing yet: the search starts at the end.
    const QModelIndex current = currentIndex();
    const bool shown = current.isValid() && selectionModel()->isSelected(current);
    // Example: with row 4 selected, a forward search starts at row 5; with row 4 only current but
    // not selected, it starts at row 0.
    return SelectUnreadFrom(shown ? current.row() : (forward ? -1 : model_->rowCount()), forward);
}

bool CViewRight1::SelectFirstUnread(bool forward) {
    return SelectUnreadFrom(forward ? -1 : model_->rowCount(), forward);
}

void CViewRight1::MarkShownArticlesRead(std::int32_t group, std::optional<std::uint32_t> feedId) {
    const ArticleSources* sources =
        tree_ && tree_->ShownCombination() != CDlgLeftTree::Combined::None ? &tree_->ShownSources()
                                                                           : nullptr;
    // Also the articles the search or the unread-only switch hide.
    ArticleList& articles = core_.Store.Articles;
    // Walks the store's articles, not the rows, so that filtered-out articles are marked too;
    // inactive ones, the deleted, stay untouched.
    for (std::size_t i = 0; i < articles.size(); ++i) {
        const ArticleSource* source = sources ? SourceOf(*sources, i) : nullptr;
        // With no sources, a single feed, or with an article that has no source, the filter is
        // skipped and the article is marked.
        if (source &&
            ((group >= 0 && source->Group != group) || (feedId && source->FeedId != *feedId))) {
            continue;
        }
        if (articles[i].Active) {
            articles[i].Readed = true;
        }
    }
    // Only repaints; the unread counts and the file are left to the caller.
    model_->AllRowsChanged();
}

void CViewRight1::OpenSelectedLink(bool external) {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        return;
    }
    // Only the first selected row's link is opened.
    const QString link = ToQString(model_->Article(rows.first()).Link);
    if (link.isEmpty()) {
        return;
    }
    if (external) {
        // Only web and mail addresses: a feed's file: link is handed to nothing.
        if (!SafeLinkAddress(FromQString(link)).empty()) {
            QDesktopServices::openUrl(QUrl::fromUserInput(link));
        } else if (browser_) {
            browser_->OpenFeedLink(link);  // refuses it and says so
        }
    } else if (browser_) {
        browser_->OpenFeedLink(link);
    }
}

QList<int> CViewRight1::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    // Sorted because DeleteSelected relies on ascending rows for its runs and for the row it
    // selects afterwards.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CViewRight1::SelectRow(int row) {
    // Makes this the only selected row and the current one; the selection change reaches
    // OnSelectionChanged unless changingRows_ is set.
    selectionModel()->setCurrentIndex(
        model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool CViewRight1::SelectionOfShownFeed(QList<int>& rows, std::int32_t& group,
                                       std::int32_t& feed) const {
    rows = SelectedRows();
    // -1 stands for no feed if the tree is missing or has none selected.
    group = -1;
    feed = -1;
    if (tree_) {
        tree_->GetSelectedFeed(group, feed);
    }
    const bool combined = tree_ && tree_->ShownCombination() != CDlgLeftTree::Combined::None;
    // A combined list counts even without a selected feed, because each row there names its own
    // feed.
    return !rows.isEmpty() && ((group >= 0 && feed >= 0) || combined);
}

bool CViewRight1::FeedOfChangedRow(int row, std::int32_t& group, std::int32_t& feed) {
    ArticleSource* source = model_->SourceOfRow(row);
    // No source means a single feed's list, so the tree's selected feed is the article's feed.
    if (source == nullptr) {
        tree_->GetSelectedFeed(group, feed);
        return group >= 0 && feed >= 0;
    }
    // Marked changed even when the feed turns out to be gone.
    source->Changed = true;
    // The source holds the feed's ID; its index within the group is searched, and a group out of
    // range gives no index, feed -1 and false.
    const std::optional<std::size_t> index =
        source->Group < core_.Store.GroupCount()
            ? core_.Store.Group(source->Group).FindFeedById(source->FeedId)
            : std::nullopt;
    group = source->Group;
    feed = index ? static_cast<std::int32_t>(*index) : -1;
    return index.has_value();
}

void CViewRight1::ChangeUnreadCounts(
    const std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t>& deltas) {
    for (const auto& [feed, delta] : deltas) {
        // Feeds whose changes cancelled out keep their count and label untouched.
        if (delta != 0) {
            ChangeUnreadCount(feed.first, feed.second, delta);
        }
    }
}

void CViewRight1::ChangeUnreadCount(std::int32_t group, std::int32_t feed, std::int64_t delta) {
    core_.Store.ChangeUnread(group, static_cast<std::size_t>(feed), delta);
    // The label is refreshed by the feed's ID, looked up from its group and index after the count
    // changed.
    tree_->RefreshFeedText(group, core_.Store.Group(group).Feed(static_cast<std::size_t>(feed)).ID);
}

void CViewRight1::OnSelectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
    if (changingRows_) {
        return;  // rows going away are not the user's choice
    }
    if (selectionModel()->selectedRows().size() >= 2) {
        return;  // several rows: nothing is shown and nothing is marked
    }
    // Each row whose state changed counts, deselected ones first, as a click reports them.
    QList<int> changed;
    // Example: with row 3 shown, a click on row 5 gives [3, 5]; row 3 matches lastShownItem_, row
    // 5 shows the page once and becomes the shown row. A Ctrl+click that deselects the only row 5
    // gives [5], which matches, so nothing happens.
    for (const QItemSelection* part : {&deselected, &selected}) {
        for (const QModelIndex& index : part->indexes()) {
            // A row appears once per column in the ranges; column 0 counts it once.
            if (index.column() == 0) {
                changed.append(index.row());
            }
        }
    }
    bool shown = false;
    for (const int row : changed) {
        if (row != lastShownItem_) {
            if (!shown) {
                ShowSelectedArticle();
                shown = true;
            }
            lastShownItem_ = row;
        }
    }
}

void CViewRight1::ShowSelectedArticle() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        return;
    }
    // Marked read before the page is built, so the page and the row agree.
    MarkSelected(false);
    ShowArticlePage(rows.first());
}

std::optional<CRSSFeed> CViewRight1::ShownArticle() const {
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1) {
        return std::nullopt;
    }
    // A copy, so it outlives any later rebuild of the rows.
    return model_->Article(rows.first());
}

bool CViewRight1::ReturnToArticle(const CRSSFeed& wanted) {
    const ArticleList& articles = core_.Store.Articles;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        const CRSSFeed& article = articles[i];
        // Store indexes change when articles come in, so the article is found again by its GUID,
        // link and title among the active ones; the first match decides.
        if (!article.Active || article.Guid != wanted.Guid || article.Link != wanted.Link ||
            article.Title != wanted.Title) {
            continue;
        }
        const int row = model_->RowOf(i);
        if (row < 0) {
            return false;  // hidden by the search or the unread-only switch
        }
        // Selected quietly: the user may have marked the article unread while reading it.
        changingRows_ = true;
        SelectRow(row);
        changingRows_ = false;
        lastShownItem_ = row;
        scrollTo(model_->index(row, 0));
        ShowArticlePage(row);
        return true;
    }
    return false;
}

void CViewRight1::ShowArticlePage(int row) {
    const CRSSFeed& article = model_->Article(row);
    std::int32_t group = -1;
    std::int32_t feed = -1;
    if (tree_) {
        tree_->GetSelectedFeed(group, feed);
    }
    const std::optional<FeedSnapshot> shownFeed =
        core_.Store.Snapshot(group, static_cast<std::size_t>(std::max(feed, 0)));
    const ArticleSource* source = model_->SourceOfRow(row);
    // The article's own feed in a combined list, else the tree's feed description, else no name.
    const std::string feedName = source                   ? source->FeedName
                                 : feed >= 0 && shownFeed ? shownFeed->Feed.Desc
                                                          : std::string();
    const std::optional<std::time_t> date = model_->DateOf(row);
    const QUrl link = QUrl::fromUserInput(ToQString(article.Link));
    // The page keeps its own copy: it is made anew for new colours or remote content.
    CViewRight2::PageBuilder build = [article, date, feedName](bool withRemoteContent) {
        return ArticlePageHtml(article, date, feedName, withRemoteContent);
    };
    // Remote content is called blocked only when the setting blocks it and the article holds some.
    const bool remoteBlocked = RemoteImagesBlocked() && HoldsRemoteContent(article);
    if (browser_) {
        browser_->ShowPage(std::move(build), link, remoteBlocked);
    }
}

void CViewRight1::MarkSelected(bool unread) {
    QList<int> rows;
    // Filled by SelectionOfShownFeed, then set per row by FeedOfChangedRow.
    std::int32_t group;
    std::int32_t feed;
    if (!SelectionOfShownFeed(rows, group, feed)) {
        return;
    }
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> deltas;
    for (const int row : rows) {
        CRSSFeed& article = model_->Article(row);
        // Example: marking read (unread false) skips an article whose Readed is already true.
        if (article.Readed != unread) {
            continue;  // already in that state
        }
        article.Readed = !unread;
        model_->RowChanged(row);
        tree_->ArticlesModified = true;
        if (FeedOfChangedRow(row, group, feed)) {
            // One entry per feed: marking three unread articles of one feed read gives a single
            // -3.
            deltas[{group, feed}] += unread ? 1 : -1;
        }
    }
    ChangeUnreadCounts(deltas);
}

void CViewRight1::StarSelected(bool starred) {
    QList<int> rows;
    std::int32_t group;
    std::int32_t feed;
    if (!SelectionOfShownFeed(rows, group, feed)) {
        return;
    }
    // The starred total across every feed, given to the tree once even when it is zero.
    std::int64_t delta = 0;
    for (const int row : rows) {
        CRSSFeed& article = model_->Article(row);
        if (article.Starred != starred) {
            article.Starred = starred;
            model_->RowChanged(row);
            tree_->ArticlesModified = true;
            // Called for its marking of the feed as changed; whether the feed still exists does
            // not matter here.
            FeedOfChangedRow(row, group, feed);
            delta += starred ? 1 : -1;
        }
    }
    tree_->ChangeStarredCount(delta);
}

void CViewRight1::ToggleStarOfSelected() {
    const QList<int> rows = SelectedRows();
    // With nothing selected all_of is true, and StarSelected(false) returns at once because there
    // are no rows.
    const bool allStarred = std::all_of(rows.begin(), rows.end(),
                                        [this](int row) { return model_->Article(row).Starred; });
    StarSelected(!allStarred);
}

void CViewRight1::DeleteSelected() {
    QList<int> rows;
    std::int32_t group;
    std::int32_t feed;
    if (!SelectionOfShownFeed(rows, group, feed)) {
        return;
    }
    const bool starredAmongThem = std::any_of(
        rows.begin(), rows.end(), [this](int row) { return model_->Article(row).Starred; });
    // The user kept these on purpose: a hasty Delete or Return keeps them.
    if (starredAmongThem &&
        !AskYesNo(this,
                  Text(24102,
                       "Unter den gewählten Artikeln sind markierte. Sollen sie trotzdem "
                       "gelöscht werden?"),
                  true)) {
        return;
    }
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> deltas;
    std::int64_t starredDelta = 0;
    // Store indexes and former stars, side by side, for the undo.
    std::vector<std::size_t> deleted;
    std::vector<bool> starred;
    for (const int row : rows) {
        // Deleted articles stay in the store, inactive, so later updates don't bring them back.
        CRSSFeed& article = model_->Article(row);
        deleted.push_back(model_->ArticleIndex(row));
        starred.push_back(article.Starred);
        article.Active = false;
        starredDelta -= article.Starred ? 1 : 0;
        // The star goes, and so does its share in the starred count.
        article.Starred = false;
        // Only unread articles lower their feed's unread count.
        if (FeedOfChangedRow(row, group, feed) && !article.Readed) {
            --deltas[{group, feed}];
        }
    }
    tree_->ChangeStarredCount(starredDelta);
    tree_->ArticlesModified = true;
    // Rows go one after the other from the top, so the last one deleted stood at this row.
    const int lastDeletedRow = rows.last() - static_cast<int>(rows.size() - 1);
    changingRows_ = true;
    // Example: rows 2, 3 and 7 are removed as (7, 1) and then (2, 2); going from the bottom up
    // keeps the lower row numbers valid.
    for (int end = static_cast<int>(rows.size()); end > 0;) {
        // Whole runs of neighbouring rows at once, from the bottom up.
        int begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1) {
            --begin;
        }
        model_->RemoveRows(rows[begin], end - begin);
        end = begin;
    }
    // Cleared while changingRows_ is set, so the empty selection is not taken as the user's.
    selectionModel()->clearSelection();
    changingRows_ = false;
    ChangeUnreadCounts(deltas);

    const int remaining = model_->rowCount();
    // Example: deleting rows 2, 3 and 7 gives lastDeletedRow 5, so row 4 is selected; with
    // lastDeletedRow 0 the new row 0 is selected; with no rows left the page is blanked.
    if (lastDeletedRow - 1 >= 0 && remaining > 0) {
        SelectRow(lastDeletedRow - 1);
    } else if (lastDeletedRow >= 0 && remaining > 0) {
        SelectRow(lastDeletedRow);
    } else if (browser_) {
        browser_->Navigate("about:blank");
    }
    if (OfferUndo) {
        const QString status = ToQString(
            FormatLoadedText(24113, "%d Artikel gelöscht.", {static_cast<long long>(rows.size())}));
        // The closure copies what it needs; SetFilter and sorting keep the generation, while a
        // refill, a clear or an earlier undo makes it do nothing.
        OfferUndo(status, [this, deleted, starred, deltas, generation = generation_] {
            if (generation == generation_) {
                RestoreDeleted(deleted, starred, deltas);
            }
        });
    }
}

void CViewRight1::RestoreDeleted(
    const std::vector<std::size_t>& articles, const std::vector<bool>& starred,
    const std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t>& deltas) {
    std::int64_t starredDelta = 0;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        // at() throws for a store index out of range.
        CRSSFeed& article = core_.Store.Articles.at(articles[i]);
        article.Active = true;
        article.Starred = starred[i];
        starredDelta += starred[i] ? 1 : 0;
        // Only a combined list has sources whose feed must be marked as changed.
        if (ArticleSource* source = tree_->ShownCombination() != CDlgLeftTree::Combined::None
                                        ? SourceOf(tree_->ShownSources(), articles[i])
                                        : nullptr) {
            source->Changed = true;
        }
    }
    tree_->ArticlesModified = true;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> back;
    // Each deletion delta is reversed, so -3 for a feed becomes +3.
    for (const auto& [feed, delta] : deltas) {
        back[feed] = -delta;
    }
    ChangeUnreadCounts(back);
    tree_->ChangeStarredCount(starredDelta);
    // A second call of the same undo now finds another generation and does nothing.
    ++generation_;
    ChangeRows([this] { model_->Refill(); });
}

void CViewRight1::SelectAll() {
    const int rows = model_->rowCount();
    if (rows == 0) {
        return;
    }
    // The first row alone first: with one row selected OnSelectionChanged shows it; adding the
    // rest gives two or more rows, which it ignores.
    selectionModel()->select(model_->index(0, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (rows > 1) {
        selectionModel()->select(
            QItemSelection(model_->index(1, 0), model_->index(rows - 1, model_->columnCount() - 1)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QList<QAction*> CViewRight1::MenuActions() const {
    // Texts are set on every call so that the menu follows the current language.
    deleteAction_->setText(Text(24002, "Löschen"));
    markUnreadAction_->setText(Text(24004, "Als ungelesen markieren"));
    markReadAction_->setText(Text(24005, "Als gelesen markieren"));
    UpdateStarActions();
    return {deleteAction_, markUnreadAction_, markReadAction_, starAction_, unstarAction_};
}

void CViewRight1::UpdateStarActions() const {
    starAction_->setText(Text(24100, "Markieren"));
    unstarAction_->setText(Text(24101, "Markierung entfernen"));
    bool anyStarred = false;
    bool anyUnstarred = false;
    for (const int row : SelectedRows()) {
        (model_->Article(row).Starred ? anyStarred : anyUnstarred) = true;
    }
    starAction_->setEnabled(anyUnstarred);
    unstarAction_->setEnabled(anyStarred);
}

void CViewRight1::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // A view without a real size neither sets up nor fits its columns.
    if (width() <= 0 || height() <= 0) {
        return;
    }
    if (!setUpDone_ && isVisible()) {
        SetUp();
    } else if (setUpDone_) {
        FitColumns();
    }
    // Stored only after RememberHeight(true), so early layout sizes do not overwrite the saved
    // height.
    if (rememberHeight_) {
        // With the search bar the list shares its part of the pane; the part is what counts.
        core_.Store.RightViewY = parentWidget() ? parentWidget()->height() : height();
    }
}

void CViewRight1::keyPressEvent(QKeyEvent* event) {
    // Only a bare Delete deletes; with a modifier the key goes to QTreeView.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        DeleteSelected();
        event->accept();
        return;
    }
    // The platform's select-all key runs this view's SelectAll, which shows the first article
    // first.
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CViewRight1::contextMenuEvent(QContextMenuEvent* event) {
    QPoint where = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard the menu belongs to the current row, where there is one.
        where = visualRect(currentIndex()).center();
    }
    if (!indexAt(where).isValid()) {
        return;  // only rows have a menu
    }
    QMenu menu(this);
    menu.addActions(MenuActions());
    // A keyboard position is in viewport coordinates and needs mapping; a mouse event brings its
    // own global position.
    menu.exec(event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(where)
                                                             : event->globalPos());
}

}  // namespace kestrova
