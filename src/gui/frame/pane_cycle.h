#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace kestrova {

// F6 and Shift+F6 take the focus from pane to pane of a window and round again, as in
// browsers and mail readers: the keyboard's way across the window without many Tabs. Panes
// that are hidden or switched off are passed over.
class PaneCycle : public QObject {
    Q_OBJECT

  public:
    PaneCycle(QWidget& window, QList<QWidget*> panes);

    QAction* NextAction() const { return next_; }
    QAction* PreviousAction() const { return previous_; }
    void Retranslate();

  private:
    void Move(int step);
    int FocusedPane() const;

    QList<QPointer<QWidget>> panes_;
    QAction* next_;
    QAction* previous_;
};

}  // namespace kestrova
