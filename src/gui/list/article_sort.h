#pragma once

#include "core/model/article_filter.h"

namespace kestrova {

// The order after a click on a heading of the article list (0 title, 1 date). A first click
// sorts titles A to Z and dates newest first, a second click turns the order round, a third
// goes back to the stored order.
ArticleOrder OrderAfterHeadingClick(ArticleOrder current, int column);

// The heading that shows the order (-1 for the stored order), and whether it points down.
int HeadingOfOrder(ArticleOrder order);

// The order the user chose last, kept in the program's settings across runs.
ArticleOrder LoadArticleOrder();
void SaveArticleOrder(ArticleOrder order);

}  // namespace kestrova
