#pragma once

#include <QApplication>
#include <memory>
#include <string>

class QByteArray;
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

    // Runs the start-up sequence. False when the program must end at once with StartExitCode
    // (another instance runs and got what this start was asked for, or the command line is
    // wrong).
    bool Start();
    int StartExitCode() const { return startExitCode_; }

    CAppCore& Core() { return core_; }
    CMainFrame* MainFrame() const { return frame_.get(); }

  protected:
    bool event(QEvent* event) override;

  private:
    void WatchTerminationSignals();
    // Later starts of the program connect to this instance to have its window shown.
    void ListenForLaterStarts();
    // Hands `link` (a checked feed address; empty for none) to the running instance, which
    // shows its window and opens the link. False when it could not be reached.
    bool AskRunningInstanceToShow(const std::string& link);
    // One line from a later start: its feed address, or nothing to just show the window.
    void TakeLaterStart(const QByteArray& line);
    void RefuseArguments(const std::string& reason);

    CAppCore core_;
    std::unique_ptr<CMainFrame> frame_;
    QLocalServer* instanceServer_ = nullptr;
    int startExitCode_ = 0;
};

}  // namespace kestrova
