/*
 * Shows the active articles of an ArticleList held by reference as a two-column table of title and
 * date, with the read state given by font and icon. rows_ maps each visible row to an index in
 * that list. Refill rebuilds the map after the list has changed. RowChanged, RemoveRows, SetFonts
 * and SetHeadings tell attached views what changed, so the list must outlive the model.
 */
#include "gui/ui/article_list_model.h"

#include "gui/ui/article_icons.h"
#include "gui/ui/qt_text.h"

namespace kestrova {

ArticleListModel::ArticleListModel(ArticleList& articles, QObject* parent)
    : QAbstractTableModel(parent),
      articles_(articles),
      unreadIcon_(UnreadArticleIcon()),
      readIcon_(ReadArticleIcon()) {}

// Only articles marked Active get a row: for Active flags true, false, true the map holds 0 and 2,
// so row 1 shows article 2.
void ArticleListModel::Refill() {
    beginResetModel();
    rows_.clear();
    for (std::size_t i = 0; i < articles_.size(); ++i) {
        if (articles_[i].Active) {
            rows_.push_back(i);
        }
    }
    endResetModel();
}

void ArticleListModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void ArticleListModel::RowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, 1));
}

// Only entries of the row map are dropped; the articles stay in the list. first and count must lie
// within the current rows.
void ArticleListModel::RemoveRows(int first, int count) {
    if (count <= 0) {
        return;
    }
    beginRemoveRows({}, first, first + count - 1);
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    endRemoveRows();
}

void ArticleListModel::SetHeadings(const QString& title, const QString& date) {
    headings_[0] = title;
    headings_[1] = date;
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void ArticleListModel::SetFonts(const QFont& read, const QFont& unread) {
    readFont_ = read;
    unreadFont_ = unread;
    // With no rows, index(0, 0) would be invalid, so nothing is announced.
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
    }
}

int ArticleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArticleListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ArticleListModel::data(const QModelIndex& index, int role) const {
    // A row past the map, such as one asked for during a reset, gives an empty value.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const CRSSFeed& article = articles_.at(rows_[static_cast<std::size_t>(index.row())]);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The tool tip repeats the cell's text, so a title cut off by the column can be read
            // in full.
            return ToQString(index.column() == 0 ? article.Title : article.Date);
        case Qt::FontRole:
            return article.Readed ? readFont_ : unreadFont_;
        case Qt::DecorationRole:
            if (index.column() == 0) {
                return article.Readed ? readIcon_ : unreadIcon_;
            }
            return {};
        default:
            return {};
    }
}

QVariant ArticleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2) {
        return headings_[section];
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

}  // namespace kestrova
