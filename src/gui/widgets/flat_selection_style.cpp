#include "gui/widgets/flat_selection_style.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOption>

namespace kestrova {
namespace {

// A tree view draws the focus of its current row without naming itself.
bool InItemView(const QWidget* widget) {
    return widget == nullptr || qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(widget->parentWidget()) != nullptr;
}

}  // namespace

CFlatSelectionStyle::CFlatSelectionStyle(QStyle* base) : QProxyStyle(base) {}

void CFlatSelectionStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                        QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameFocusRect && option != nullptr && InItemView(widget)) {
        // Shown, as Fusion shows it, once the keyboard moved the focus.
        if (option->state & State_KeyboardFocusChange) {
            painter->save();
            painter->setPen(option->palette.color(QPalette::Highlight).darker(160));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace kestrova
