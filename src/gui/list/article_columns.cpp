#include "gui/list/article_columns.h"

#include <QSettings>
#include <QStringList>

namespace kestrova {
namespace {

constexpr const char* kWidthsKey = "ArticleList/ColumnWidths";

}  // namespace

QList<int> LoadArticleColumnWidths(int columns) {
    const QStringList texts = QSettings().value(kWidthsKey).toStringList();
    // The feed column comes and goes with the list shown: widths kept with or without it
    // stand for the columns they name.
    if (texts.isEmpty()) {
        return {};
    }
    QList<int> widths;
    for (const QString& text : texts.mid(0, columns)) {
        bool number = false;
        const int width = text.trimmed().toInt(&number);
        if (!number || width <= 0) {
            return {};
        }
        widths.append(width);
    }
    return widths;
}

void SaveArticleColumnWidths(const QList<int>& widths) {
    QStringList texts;
    for (const int width : widths) {
        texts.append(QString::number(width));
    }
    QSettings().setValue(kWidthsKey, texts);
}

}  // namespace kestrova
