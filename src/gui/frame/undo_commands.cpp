/*
 * Holds one undo callback at a time and offers it through a window-wide action on the platform's
 * Undo key and a flat button in the status bar. Offer replaces any earlier callback and starts a
 * single-shot timer that hides the button again. The action stays enabled until Undo or Forget
 * clears the callback.
 */
#include "gui/frame/undo_commands.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "gui/frame/main_frame.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

// Long enough to read the message and reach for the button.
constexpr int kButtonShownMs = 8000;

}  // namespace

UndoCommands::UndoCommands(CMainFrame& frame) : QObject(&frame), frame_(frame) {
    action_ = new QAction(this);
    action_->setObjectName("UndoAction");
    action_->setShortcut(QKeySequence::Undo);
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setEnabled(false);
    frame_.addAction(action_);
    connect(action_, &QAction::triggered, this, &UndoCommands::Undo);
    button_ = new QPushButton(frame_.statusBar());
    button_->setObjectName("UndoButton");
    button_->setFlat(true);
    button_->hide();
    frame_.statusBar()->addPermanentWidget(button_);
    connect(button_, &QPushButton::clicked, this, &UndoCommands::Undo);
    hideButton_ = new QTimer(this);
    hideButton_->setSingleShot(true);
    hideButton_->setInterval(kButtonShownMs);
    connect(hideButton_, &QTimer::timeout, button_, &QWidget::hide);
    Retranslate();
}

void UndoCommands::Retranslate() {
    action_->setText(Text(24109, "Rückgängig"));
    button_->setText(Text(24109, "Rückgängig"));
}

void UndoCommands::Offer(const QString& status, std::function<void()> undo) {
    undo_ = std::move(undo);
    action_->setEnabled(true);
    frame_.SetStatusText(status);
    button_->show();
    // Restarting the timer on every offer gives each new message the full eight seconds with the
    // button.
    hideButton_->start();
}

void UndoCommands::Forget() {
    // Hides the button but leaves the timer running; its later timeout only hides a button that is
    // already hidden.
    undo_ = nullptr;
    action_->setEnabled(false);
    button_->hide();
}

void UndoCommands::Undo() {
    if (!undo_) {
        return;
    }
    // Taken first: the action may offer nothing new, and a second Ctrl+Z must do nothing.
    const std::function<void()> undo = std::move(undo_);
    Forget();
    undo();
}

}  // namespace kestrova
