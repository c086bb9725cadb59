/*
 * Presents a filtered, sorted view of the article store to Qt views as a table of two columns, or
 * three once a sources map is set. Each row holds an index into the store's list. ArticleFilter
 * derives its data from the articles (Build), picks the indices that pass (Select) and orders them
 * (Sort). Every rebuild is wrapped in a model reset. Refill also starts a zero-interval timer that
 * has the filter prepare search text in steps between events until it reports done, and Clear
 * stops that timer before emptying everything. The model keeps a reference to the store, so the
 * list must outlive it.
 */
#include "gui/list/article_list_model.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "gui/article/article_date_text.h"
#include "gui/theme/article_icons.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

ArticleListModel::ArticleListModel(ArticleList& articles, QObject* parent)
    : QAbstractTableModel(parent),
      articles_(articles),
      unreadIcon_(UnreadArticleIcon()),
      readIcon_(ReadArticleIcon()),
      starIcon_(StarredArticleIcon()) {
    // A zero interval runs one step per pass of the event loop, so typing and painting still get
    // through between steps.
    preparing_.setInterval(0);
    connect(&preparing_, &QTimer::timeout, this, &ArticleListModel::PrepareSearchStep);
}

// Build runs inside the reset, so no view reads rows that belong to the previous set of articles.
void ArticleListModel::Refill() {
    beginResetModel();
    filter_.Build(articles_);
    SelectRows();
    endResetModel();
    // The search text is folded a share at a time between events, so that the first
    // keystroke in the search field finds it ready.
    preparing_.start();
}

void ArticleListModel::PrepareSearchStep() {
    constexpr std::size_t kArticlesPerStep = 500;
    // Each timeout hands the filter up to this step size; with 20,000 articles that means 40
    // timeouts if each step handles the full 500. A true result ends the repeating timer.
    if (filter_.PrepareSearch(articles_, kArticlesPerStep)) {
        preparing_.stop();
    }
}

// Only stores the values and starts no reset; SelectRows reads them on the next rebuild.
void ArticleListModel::SetSources(const ArticleSources* sources, bool onlyUnread,
                                  bool onlyStarred) {
    sources_ = sources;
    onlyUnread_ = onlyUnread;
    onlyStarred_ = onlyStarred;
}

const ArticleSource* ArticleListModel::SourceOfRow(int row) const {
    // A null sources_ marks one feed's list, where no run is looked up.
    return sources_ ? SourceOf(*sources_, ArticleIndex(row)) : nullptr;
}

ArticleSource* ArticleListModel::SourceOfRow(int row) {
    // The sources belong to the tree, which lets the list mark its runs changed.
    return sources_ ? SourceOf(const_cast<ArticleSources&>(*sources_), ArticleIndex(row)) : nullptr;
}

void ArticleListModel::SelectRows() {
    // The unread filter applies if either the search bar's switch or the combined list's own
    // setting asks for it.
    rows_ = filter_.Select(articles_, query_, unreadOnly_ || onlyUnread_);
    if (onlyStarred_) {
        // Starred filtering comes after selection and before sorting, so Sort sees only what
        // stays: rows {3, 7, 9} with only article 7 starred become {7}.
        std::erase_if(rows_, [this](std::size_t index) { return !articles_[index].Starred; });
    }
    filter_.Sort(articles_, order_, rows_);
}

void ArticleListModel::SetQuery(const std::string& query, bool unreadOnly) {
    // A reset drops persistent indexes such as the view's selection, so callers that want to keep
    // one must look it up again, for example with RowOf.
    beginResetModel();
    query_ = query;
    unreadOnly_ = unreadOnly;
    SelectRows();
    endResetModel();
}

void ArticleListModel::SetOrder(ArticleOrder order) {
    beginResetModel();
    order_ = order;
    SelectRows();
    endResetModel();
}

// A linear search over the shown rows. With rows {4, 9, 2}, RowOf(2) gives 2, and an article that
// is filtered out gives -1.
int ArticleListModel::RowOf(std::size_t articleIndex) const {
    const auto found = std::find(rows_.begin(), rows_.end(), articleIndex);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void ArticleListModel::Clear() {
    // Stopped first, so no pending step asks the emptied filter to prepare.
    preparing_.stop();
    beginResetModel();
    filter_.Build({});
    rows_.clear();
    endResetModel();
}

void ArticleListModel::RowChanged(int row) {
    // The feed column exists in combined lists only: an index past the last column is invalid,
    // and views and assistive technology ignore a change that names it.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ArticleListModel::AllRowsChanged() {
    // With no rows, rowCount() - 1 would name row -1 and the range would be invalid.
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

// Only positions in rows_ are erased; the store indices held by the other rows stay as they are.
// For example, first 2 and count 3 remove rows 2 to 4. The range must lie within rows_.
void ArticleListModel::RemoveRows(int first, int count) {
    if (count <= 0) {
        return;
    }
    beginRemoveRows({}, first, first + count - 1);
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    endRemoveRows();
}

void ArticleListModel::SetHeadings(const QString& title, const QString& date, const QString& feed) {
    headings_[0] = title;
    headings_[1] = date;
    headings_[2] = feed;
    // All three headings are kept, but the change is announced only for the columns that currently
    // exist.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// FontRole reads these fields for every cell, so the whole table is announced as changed.
void ArticleListModel::SetFonts(const QFont& read, const QFont& unread) {
    readFont_ = read;
    unreadFont_ = unread;
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int ArticleListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: the children of any row have no rows and no columns.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArticleListModel::columnCount(const QModelIndex& parent) const {
    // The feed column exists only in lists across feeds: one feed's list keeps its two.
    return parent.isValid() ? 0 : (sources_ ? 3 : 2);
}

// Two switches: the first answers the feed column for display and tooltip and returns; the second
// handles every other cell, so in it column 1 falls to the date text.
QVariant ArticleListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    // The rowCount check above keeps this read within rows_; at() on the store still throws if an
    // index no longer exists there.
    const std::size_t articleIndex = rows_[static_cast<std::size_t>(index.row())];
    const CRSSFeed& article = articles_.at(articleIndex);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            if (index.column() == 2) {
                const ArticleSource* source =
                    sources_ ? SourceOf(*sources_, articleIndex) : nullptr;
                return source ? ToQString(source->FeedName) : QString();
            }
            break;
        default:
            break;
    }
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0) {
                return ToQString(article.Title);
            }
            // The current time is read on every call; nothing is cached per row.
            return ListDateText(filter_.DateOf(articleIndex), article.Date,
                                QDateTime::currentDateTime(), QLocale());
        case Qt::ToolTipRole:
            if (index.column() == 0) {
                return ToQString(article.Title);
            }
            return LongDateText(filter_.DateOf(articleIndex), article.Date, QLocale());
        case Qt::AccessibleDescriptionRole:
            // Bold and the icon say it on screen; a screen reader needs the word.
            return article.Readed ? Text(22101, "gelesen") : Text(22100, "ungelesen");
        case Qt::FontRole:
            // Every column gets the font, so a whole row turns bold or plain together.
            return article.Readed ? readFont_ : unreadFont_;
        case Qt::DecorationRole:
            if (index.column() == 0) {
                return article.Readed ? readIcon_ : unreadIcon_;
            }
            // The star stands before the date, where the eye meets it after the title.
            return index.column() == 1 && article.Starred ? starIcon_ : QVariant();
        // Lets a caller read the star flag directly, without comparing icons.
        case kStarredRole:
            return article.Starred;
        default:
            return {};
    }
}

QVariant ArticleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Sections 0 to 2 have text; alignment is given for any horizontal section.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3) {
        return headings_[section];
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

}  // namespace kestrova
