#pragma once

namespace kestrova {

// The browser pane draws its page through a window that is never shown. Qt lists it among
// the program's windows for assistive technology, where a screen reader user finds an empty
// frame named "Offscreen". Takes such windows out of that list; call once the pane exists.
void HideOffscreenWindowsFromAssistiveTechnology();

}  // namespace kestrova
