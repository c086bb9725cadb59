#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace kestrova {

// Tells the user when the core could not read one of the program's files whole or could not
// save one: the first time in a message box, after that in the status bar, so that a disk
// that stays full does not bury the window under boxes. The core notes such problems on any
// thread; this looks for them every second on the window's thread.
class CFileProblemNotice : public QObject {
    Q_OBJECT

  public:
    CFileProblemNotice(QWidget* window, std::function<void(const QString&)> showStatus);

    // Tells of the problems noted since the last look.
    void Check();

  private:
    QWidget* window_;
    std::function<void(const QString&)> showStatus_;
    QTimer timer_;
    bool boxShown_ = false;
};

// The text that tells of one failed save.
QString FailedSaveText(const std::string& path);

}  // namespace kestrova
