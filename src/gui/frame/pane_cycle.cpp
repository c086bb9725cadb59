/*
 * Moves the keyboard focus to the next or previous pane of a fixed list when one of its two
 * window-wide actions fires. FocusedPane finds the pane that holds the focus now, and Move steps
 * round the list from there. Move passes over panes that are gone, hidden or disabled, or whose
 * focus taker accepts no focus. Panes are kept as QPointer, so a deleted pane reads as null and is
 * skipped.
 */
#include "gui/frame/pane_cycle.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include "gui/widgets/qt_text.h"

namespace kestrova {

PaneCycle::PaneCycle(QWidget& window, QList<QWidget*> panes)
    : QObject(&window), next_(new QAction(this)), previous_(new QAction(this)) {
    for (QWidget* pane : panes) {
        panes_.append(pane);
    }
    next_->setShortcut(QKeySequence(Qt::Key_F6));
    previous_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    for (QAction* action : {next_, previous_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
    }
    connect(next_, &QAction::triggered, this, [this] { Move(1); });
    connect(previous_, &QAction::triggered, this, [this] { Move(-1); });
    Retranslate();
}

void PaneCycle::Retranslate() {
    next_->setText(Text(22110, "Nächster Bereich"));
    previous_->setText(Text(22111, "Vorheriger Bereich"));
}

int PaneCycle::FocusedPane() const {
    const QWidget* focused = QApplication::focusWidget();
    // A pane counts when it is the focus widget itself or one of that widget's ancestors; with no
    // focus widget at all the answer is -1.
    for (int index = 0; focused != nullptr && index < panes_.size(); ++index) {
        const QWidget* pane = panes_[index];
        if (pane != nullptr && (pane == focused || pane->isAncestorOf(focused))) {
            return index;
        }
    }
    return -1;
}

void PaneCycle::Move(int step) {
    const int count = static_cast<int>(panes_.size());
    const int from = FocusedPane();
    // From outside every pane, F6 starts at the first and Shift+F6 at the last.
    int index = from < 0 ? (step > 0 ? -1 : count) : from;
    // At most count tries, so when no pane qualifies the focus stays where it is; with no panes
    // the loop never runs and the modulo never divides by zero.
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the sum from going negative before the modulo: with 4 panes, index 0
        // and step -1 give (0 - 1 + 4) % 4 = 3.
        index = (index + step + count) % count;
        QWidget* pane = panes_[index];
        // The browser takes the focus through the widget that draws its page.
        const QWidget* taker = pane != nullptr && pane->focusProxy() ? pane->focusProxy() : pane;
        if (pane != nullptr && pane->isVisible() && pane->isEnabled() &&
            taker->focusPolicy() != Qt::NoFocus) {
            pane->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace kestrova
