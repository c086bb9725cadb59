#pragma once

namespace kestrova {

// True while a screen reader or another assistive technology follows the desktop: Qt's own
// bridge is active, or the accessibility bus says it is enabled (also when the screen reader
// started before the program, before Qt's bridge has answered). Needs the application object.
bool AssistiveTechnologyActive();

// Has the browser engine build an accessibility tree of every page, so that a screen reader
// reads the article and not an empty document. Must run before the engine starts, which
// reads its switches once.
void EnableRendererAccessibility();

}  // namespace kestrova
