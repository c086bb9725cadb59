#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QIcon>
#include <QTimer>
#include <cstddef>
#include <vector>

#include "core/app/combined_articles.h"
#include "core/model/article_filter.h"
#include "core/model/subscription_model.h"

namespace kestrova {

// The rows of the article list: the active articles of the shown feed that pass the search
// and the unread-only switch, in store order or sorted as chosen. A row refers to its article
// by the article's index in the store's list, so deleting rows never shifts what the other
// rows point at. Text is converted only for the rows on screen, which keeps a feed of tens of
// thousands of articles quick to open.
class ArticleListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ArticleListModel(ArticleList& articles, QObject* parent = nullptr);

    // Builds the rows afresh from the articles.
    void Refill();
    // Rows afresh for a new search text, unread-only switch or order.
    void SetQuery(const std::string& query, bool unreadOnly);
    void SetOrder(ArticleOrder order);
    // A list across feeds: where each article comes from (for the feed column; null for one
    // feed's list), and whether it lists only the unread or only the starred articles. Takes
    // effect with the next Refill.
    void SetSources(const ArticleSources* sources, bool onlyUnread, bool onlyStarred);
    // The feed run of the article in `row`; null in one feed's list.
    const ArticleSource* SourceOfRow(int row) const;
    ArticleSource* SourceOfRow(int row);
    ArticleOrder Order() const { return order_; }
    // The row showing the article with this index in the store's list, or -1.
    int RowOf(std::size_t articleIndex) const;
    // The article's parsed date; nothing when its text is no readable date.
    std::optional<std::time_t> DateOf(int row) const { return filter_.DateOf(ArticleIndex(row)); }
    void Clear();
    // The index in the store's list of the article shown in `row`.
    std::size_t ArticleIndex(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // The article of `row`; throws std::out_of_range for an index outside the list.
    CRSSFeed& Article(int row) { return articles_.at(ArticleIndex(row)); }
    // Whether the article of `row` is starred, as the list shows it.
    static constexpr int kStarredRole = Qt::UserRole + 1;
    // Repaints a row after its article changed.
    void RowChanged(int row);
    void AllRowsChanged();
    // Removes `count` rows from `first` on.
    void RemoveRows(int first, int count);

    void SetHeadings(const QString& title, const QString& date, const QString& feed);
    void SetFonts(const QFont& read, const QFont& unread);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    void SelectRows();
    void PrepareSearchStep();

    ArticleList& articles_;
    ArticleFilter filter_;
    std::string query_;
    bool unreadOnly_ = false;
    ArticleOrder order_;
    std::vector<std::size_t> rows_;
    QString headings_[3];
    const ArticleSources* sources_ = nullptr;
    bool onlyUnread_ = false;
    bool onlyStarred_ = false;
    QFont readFont_;
    QFont unreadFont_;
    QIcon unreadIcon_;
    QIcon readIcon_;
    QIcon starIcon_;
    QTimer preparing_;
};

}  // namespace kestrova
