/*
 * Turns clicks on the list headings into sort orders, and keeps the chosen order in QSettings
 * under two ArticleList keys. Column 0 sorts by title and any other column by date. A default
 * ArticleOrder stands for the stored order, which both a third click and an unknown saved key give
 * back.
 */
#include "gui/list/article_sort.h"

#include <QSettings>

namespace kestrova {
namespace {

ArticleSortKey KeyOfColumn(int column) {
    // Any column other than 0 maps to the date, including the feed column 2.
    return column == 0 ? ArticleSortKey::Title : ArticleSortKey::Date;
}

// Titles read A to Z; for dates the newest come first.
bool FirstClickDescending(ArticleSortKey key) {
    return key == ArticleSortKey::Date;
}

}  // namespace

// Traced for column 1 from the stored order: the first click gives {Date, true}, the second {Date,
// false}, and the third falls through to the default order.
ArticleOrder OrderAfterHeadingClick(ArticleOrder current, int column) {
    const ArticleSortKey key = KeyOfColumn(column);
    if (current.Key != key) {
        return {key, FirstClickDescending(key)};
    }
    if (current.Descending == FirstClickDescending(key)) {
        return {key, !current.Descending};
    }
    return {};
}

int HeadingOfOrder(ArticleOrder order) {
    switch (order.Key) {
        case ArticleSortKey::Title:
            return 0;
        case ArticleSortKey::Date:
            return 1;
        default:
            return -1;
    }
}

ArticleOrder LoadArticleOrder() {
    QSettings settings;
    const QString key = settings.value("ArticleList/SortKey").toString();
    // A missing value reads as false.
    const bool descending = settings.value("ArticleList/SortDescending", false).toBool();
    if (key == "title") {
        return {ArticleSortKey::Title, descending};
    }
    if (key == "date") {
        return {ArticleSortKey::Date, descending};
    }
    return {};
}

void SaveArticleOrder(ArticleOrder order) {
    QSettings settings;
    // Every other key is saved as "stored", which LoadArticleOrder does not match and so reads
    // back as the default order.
    const char* key = order.Key == ArticleSortKey::Title  ? "title"
                      : order.Key == ArticleSortKey::Date ? "date"
                                                          : "stored";
    settings.setValue("ArticleList/SortKey", key);
    settings.setValue("ArticleList/SortDescending", order.Descending);
}

}  // namespace kestrova
