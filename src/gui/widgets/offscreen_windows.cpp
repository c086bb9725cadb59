#include "gui/widgets/offscreen_windows.h"

#include <QGuiApplication>
#include <QWindow>

namespace kestrova {

void HideOffscreenWindowsFromAssistiveTechnology() {
    for (QWindow* window : QGuiApplication::allWindows()) {
        // Qt names the rendering window of an embedded scene so; it has no parent window and
        // is never shown. The desktop type keeps it out of the top-level windows, which is all
        // the list for assistive technology consists of; the window is never mapped, so the
        // type changes nothing on screen.
        if (window->parent() == nullptr && !window->isVisible() &&
            window->inherits("QQuickWindow") && window->title() == QLatin1String("Offscreen") &&
            window->type() != Qt::Desktop) {
            window->setFlags(Qt::Desktop);
        }
    }
}

}  // namespace kestrova
