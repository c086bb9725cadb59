#pragma once

namespace kestrova {

// Whether a StatusNotifierItem host (the tray of KDE, of waybar, of GNOME's extension) is on
// the session bus. Qt then shows the tray icon through it: the host draws the icon and its
// menu itself, and a click on the icon arrives as one activation, never as a double-click.
bool StatusNotifierHostPresent();

}  // namespace kestrova
