#pragma once

#include <QIcon>

namespace kestrova {

// The pictures of the settings buttons, drawn by the program itself.
QIcon GeneralSettingsIcon();
QIcon DesignSettingsIcon();
QIcon SchedulerSettingsIcon();

}  // namespace kestrova
