#pragma once

namespace kestrova {

// The installed menu entry's name without ".desktop", also the AppStream id: Wayland
// compositors, docks and notification servers find the program's entry and icon by it.
inline constexpr const char* kDesktopEntryName = "org.kestrova.kestrova";

}  // namespace kestrova
