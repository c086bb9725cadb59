#pragma once

#include <QWidget>

#include "gui/widgets/window_translation.h"

namespace kestrova::test {

// The control of `window` with this identifier, as the language files name it; null when it
// has none.
template <typename T>
T* Control(QWidget* window, int id) {
    for (T* widget : window->findChildren<T*>()) {
        if (widget->property(kControlIdProperty).toInt() == id) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace kestrova::test
