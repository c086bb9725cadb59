#pragma once

class QWidget;

namespace kestrova {

// The dynamic property that gives a widget its control identifier in a language file section.
inline constexpr const char* kControlIdProperty = "controlId";

// Sets the captions of `window` and of all its descendants that carry a control identifier
// from `section` of the current language: a label's or button's text, a group box's title,
// and the title of `window` itself. A widget whose identifier has no entry shows its built-in
// caption (the one it was made with), and edit fields are never touched, since they hold data
// rather than captions.
void TranslateWindow(QWidget* window, int section);

}  // namespace kestrova
