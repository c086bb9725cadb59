#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace kestrova {

// Writes what the user changes shortly after the change, so that a kill or a crash loses none
// of it. A burst of changes (a window edge dragged, digits typed, a column widened) becomes
// one write: the first change starts a short wait, and what changed until its end is written
// together.
class SettingsKeeper : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDelayMs = 300;

    // `saveConfiguration` writes the configuration file, `saveLayout` the window's layout.
    SettingsKeeper(std::function<void()> saveConfiguration, std::function<void()> saveLayout,
                   QObject* parent = nullptr);

    void ConfigurationChanged();
    void LayoutChanged();
    // Everything was just written by other means: nothing is waiting any more.
    void Saved();

  private:
    void Wait();
    void Write();

    std::function<void()> saveConfiguration_;
    std::function<void()> saveLayout_;
    QTimer timer_;
    bool configuration_ = false;
    bool layout_ = false;
};

}  // namespace kestrova
