#pragma once

#include <QIcon>
#include <functional>

class QPainter;

namespace kestrova {

// Adds a picture drawn on a 48 x 48 grid to `icon`, at every size the desktop may ask for, for
// the given mode (normal, or selected for a picture of its own when its item is selected).
void AddDrawnPixmaps(QIcon& icon, const std::function<void(QPainter&)>& draw,
                     QIcon::Mode mode = QIcon::Normal);

// The pictures of the settings buttons, drawn by the program itself.
QIcon GeneralSettingsIcon();
QIcon DesignSettingsIcon();
QIcon SchedulerSettingsIcon();

}  // namespace kestrova
