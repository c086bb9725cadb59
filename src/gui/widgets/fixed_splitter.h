#pragma once

#include <QSplitter>

namespace kestrova {

// A two-pane splitter whose bar cannot be dragged: the program sets the pane sizes itself.
// The bar is one pixel wide and shows no resize cursor.
class CXSplitterWnd : public QSplitter {
    Q_OBJECT

  public:
    explicit CXSplitterWnd(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    QSplitterHandle* createHandle() override;
};

}  // namespace kestrova
