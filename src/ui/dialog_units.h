#pragma once

#include <QFontMetrics>
#include <QWidget>

namespace kestrova {

// Dialog units of the classic dialog layout, in pixels of the dialog's font.
inline int HorizontalUnits(const QWidget* widget, int units) {
    return widget->fontMetrics().averageCharWidth() * units / 4;
}

}  // namespace kestrova
