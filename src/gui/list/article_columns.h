#pragma once

#include <QList>

namespace kestrova {

// The widths the user gave the article list's columns, kept in the program's settings across
// runs. Empty when the user never set them, or when what is kept does not fit `columns`
// columns of a positive width each (written by hand or by another version).
QList<int> LoadArticleColumnWidths(int columns);
void SaveArticleColumnWidths(const QList<int>& widths);

}  // namespace kestrova
