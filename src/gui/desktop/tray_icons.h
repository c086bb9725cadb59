#pragma once

#include <QIcon>

namespace kestrova {

// The program's own pictures, drawn rather than shipped: the feed symbol, and the same with a
// marker for new articles.
QIcon ProgramIcon();
QIcon NewArticlesIcon();

}  // namespace kestrova
