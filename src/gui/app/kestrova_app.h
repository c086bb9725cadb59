#pragma once

#include <QApplication>
#include <memory>

class QLocalServer;

#include "core/app/app_core.h"

namespace kestrova {

class CMainFrame;

// The desktop program: the core's start-up, then the main window, the scheduler and the tray.
class CKestrovaApp : public QApplication {
    Q_OBJECT

  public:
    CKestrovaApp(int& argc, char** argv);
    ~CKestrovaApp() override;

    // Runs the start-up sequence. False when the program must end at once with exit code 0
    // (another instance runs).
    bool Start();

    CAppCore& Core() { return core_; }
    CMainFrame* MainFrame() const { return frame_.get(); }

  protected:
    bool event(QEvent* event) override;

  private:
    void WatchTerminationSignals();
    // Later starts of the program connect to this instance to have its window shown.
    void ListenForLaterStarts();
    void AskRunningInstanceToShow();

    CAppCore core_;
    std::unique_ptr<CMainFrame> frame_;
    QLocalServer* instanceServer_ = nullptr;
};

}  // namespace kestrova
