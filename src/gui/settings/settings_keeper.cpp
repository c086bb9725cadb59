#include "gui/settings/settings_keeper.h"

#include <utility>

namespace kestrova {

SettingsKeeper::SettingsKeeper(std::function<void()> saveConfiguration,
                               std::function<void()> saveLayout, QObject* parent)
    : QObject(parent),
      saveConfiguration_(std::move(saveConfiguration)),
      saveLayout_(std::move(saveLayout)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &SettingsKeeper::Write);
}

void SettingsKeeper::ConfigurationChanged() {
    configuration_ = true;
    Wait();
}

void SettingsKeeper::LayoutChanged() {
    layout_ = true;
    Wait();
}

void SettingsKeeper::Saved() {
    timer_.stop();
    configuration_ = false;
    layout_ = false;
}

void SettingsKeeper::Wait() {
    // Not restarted by later changes: a change that goes on and on (a window dragged about
    // for a minute) is still written every so often.
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void SettingsKeeper::Write() {
    const bool configuration = std::exchange(configuration_, false);
    const bool layout = std::exchange(layout_, false);
    if (configuration) {
        saveConfiguration_();
    }
    if (layout) {
        saveLayout_();
    }
}

}  // namespace kestrova
