#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kestrova {

// "37 / 200" and a small bar in the status bar while an update run is active.
class CRunProgress : public QWidget {
    Q_OBJECT

  public:
    explicit CRunProgress(QWidget* parent = nullptr);

    // Shows how far the run is; stays hidden for a run of one feed.
    void ShowProgress(int done, int total);

    QString Text() const;

  private:
    QLabel* label_;
    QProgressBar* bar_;
};

}  // namespace kestrova
