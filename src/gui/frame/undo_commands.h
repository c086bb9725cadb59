#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QPushButton;
class QTimer;

namespace kestrova {

class CMainFrame;

// The last action that can be taken back (marking a feed, a group or everything read,
// deleting articles) until the next such action: Ctrl+Z and "Rückgängig" in the Edit menu
// take it back, and so does a button beside the status message for a few seconds after it.
class UndoCommands : public QObject {
    Q_OBJECT

  public:
    explicit UndoCommands(CMainFrame& frame);

    // Remembers how to take back the action just done, in place of the one before, and shows
    // `status` with the button.
    void Offer(const QString& status, std::function<void()> undo);
    // The remembered action can no longer be taken back (its list went away).
    void Forget();
    bool CanUndo() const { return static_cast<bool>(undo_); }
    void Undo();

    QAction* Action() const { return action_; }
    void Retranslate();

  private:
    CMainFrame& frame_;
    std::function<void()> undo_;
    QAction* action_ = nullptr;
    QPushButton* button_ = nullptr;
    QTimer* hideButton_ = nullptr;
};

}  // namespace kestrova
