#include "gui/widgets/fixed_splitter.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QSplitterHandle>

namespace kestrova {
namespace {

// A bar that takes no part in mouse handling: presses and moves are swallowed, and the
// cursor stays the ordinary arrow.
class FixedSplitterHandle : public QSplitterHandle {
  public:
    FixedSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
        : QSplitterHandle(orientation, parent) {
        setCursor(Qt::ArrowCursor);
    }

  protected:
    void enterEvent(QEnterEvent* event) override {
        setCursor(Qt::ArrowCursor);
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

CXSplitterWnd::CXSplitterWnd(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
    setHandleWidth(1);
    setChildrenCollapsible(false);
}

QSplitterHandle* CXSplitterWnd::createHandle() {
    return new FixedSplitterHandle(orientation(), this);
}

}  // namespace kestrova
