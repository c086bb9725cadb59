#pragma once

#include <QAccessible>

class QWidget;

namespace kestrova {

// Lowest of the window folders, as the popup needs it too. Tells assistive technology that `widget`
// is of `role` (a notification, say) rather than the plain pane Qt reports for a widget it knows
// nothing about. Its name and description are still the widget's own accessible name and
// description.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace kestrova
