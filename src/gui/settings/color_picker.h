#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace kestrova {

// Picks a colour on a field of hues (left to right) and saturations (top to bottom) and a bar
// of lightness beside it, by mouse or by the arrow and page keys.
class CColorPicker : public QWidget {
    Q_OBJECT

  public:
    explicit CColorPicker(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    // Shows the colour; with `notify` it is reported like a colour the user picked.
    void SetColor(const QColor& color, bool notify);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void ColorChanged(const QColor& color);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    enum class Part { None, Field, Bar };

    QRect FieldRect() const;
    QRect BarRect() const;
    void PickAt(const QPoint& position);
    void Pick(double hue, double saturation, double lightness);

    QColor color_;
    double hue_ = 0;
    double saturation_ = 0;
    double lightness_ = 0;
    QImage field_;
    Part dragging_ = Part::None;
};

}  // namespace kestrova
