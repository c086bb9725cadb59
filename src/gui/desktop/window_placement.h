#pragma once

namespace kestrova {

// Whether the program may place its own windows on the screen and keep them above others, as
// the slide-in popup does at the corner of the work area. A Wayland compositor decides where
// every window goes and never lets a client keep one on top, so there the desktop's
// notifications have to tell about new articles instead.
bool WindowsPlaceThemselves();

}  // namespace kestrova
