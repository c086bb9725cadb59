#include "gui/desktop/window_placement.h"

#include <QGuiApplication>
#include <QString>

namespace kestrova {

bool WindowsPlaceThemselves() {
    // "wayland", "wayland-egl", "wayland-brcm": all of Qt's Wayland platforms.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace kestrova
