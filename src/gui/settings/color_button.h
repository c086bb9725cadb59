#pragma once

#include <QColor>
#include <QList>
#include <QToolButton>

namespace kestrova {

// A flat button that shows a colour and drops down a grid of standard colours, with an entry
// for any other colour below it. It only reports the choice; the owner decides what follows.
class CColorButton : public QToolButton {
    Q_OBJECT

  public:
    explicit CColorButton(const QString& text, QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // The colours of the drop-down grid, row by row.
    static const QList<QColor>& StandardColors();
    // The grid inside the drop-down, for choosing from it.
    QWidget* ColorGrid() const { return grid_; }
    // Where in the grid the standard colour with this index lies.
    static QPoint StandardColorPosition(int index);
    QAction* CustomColorAction() const { return customAction_; }

  signals:
    void ColorChosen(const QColor& color);
    void CustomColorRequested();

  private:
    QColor color_;
    QWidget* grid_;
    QAction* customAction_;
};

}  // namespace kestrova
