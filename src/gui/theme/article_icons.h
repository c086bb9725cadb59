#pragma once

#include <QIcon>

namespace kestrova {

// The two row pictures of the article list, drawn rather than shipped: a closed envelope
// with a bright marker for an unread article, an opened grey one for a read article.
QIcon UnreadArticleIcon();
QIcon ReadArticleIcon();
// The mark of a starred article: a golden five-pointed star.
QIcon StarredArticleIcon();

}  // namespace kestrova
