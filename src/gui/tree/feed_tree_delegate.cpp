#include "gui/tree/feed_tree_delegate.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>

namespace kestrova {
namespace {

// The tree writes a feed's unread count behind its name as " (N)"; the items carry no other
// mark of it, so it is read back from the text.
const QRegularExpression& CountedText() {
    static const QRegularExpression pattern(QStringLiteral("^(.*)( \\(\\d+\\))$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

}  // namespace

void CFeedTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const QWidget* widget = shown.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (const uint total = index.data(kUnreadTotalRole).toUInt(); total > 0) {
        shown.text += QString(" (%1)").arg(total);
    }
    const QRegularExpressionMatch counted = CountedText().match(shown.text);
    if (counted.hasMatch()) {
        // The room the style leaves for the text: its rectangle less a margin on each side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int room =
            style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget).width() - 2 * margin;
        const QFontMetrics& metrics = shown.fontMetrics;
        if (metrics.horizontalAdvance(shown.text) > room) {
            const QString count = counted.captured(2);
            const int nameRoom = std::max(0, room - metrics.horizontalAdvance(count));
            shown.text = metrics.elidedText(counted.captured(1), Qt::ElideRight, nameRoom) + count;
        }
    }
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
}

}  // namespace kestrova
