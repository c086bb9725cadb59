/*
 * A colour chooser drawn by hand: a field whose x is hue and whose y is saturation at lightness
 * 0.5, and beside it a bar running from white through the current hue to black. hue_, saturation_
 * and lightness_ hold the position in 0 to 1, and color_ holds the resulting 8-bit RGB. Pick
 * clamps and converts the three values and emits ColorChanged only when the RGB changes; SetColor
 * goes the other way. A press chooses the part to drag, moves and the release feed PickAt, and the
 * arrow and page keys step each value by 1/64.
 */
#include "gui/settings/color_picker.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "gui/desktop/accessible_role.h"

namespace kestrova {
namespace {

constexpr int kBarWidth = 14;
constexpr int kGap = 6;
constexpr int kArrowRoom = 7;

double Clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

CColorPicker::CColorPicker(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(this, QAccessible::ColorChooser);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Starts at white without a signal.
    SetColor(Qt::white, false);
}

QSize CColorPicker::sizeHint() const {
    return {150, 140};
}

QSize CColorPicker::minimumSizeHint() const {
    return {90, 80};
}

QRect CColorPicker::FieldRect() const {
    // The field leaves room for the gap, the bar and the arrow, and keeps at least 10 pixels. A
    // widget 150 wide gives 150 - 14 - 6 - 7 - 2 = 121, so the bar starts at x 128.
    return QRect(1, 1, std::max(width() - kBarWidth - kGap - kArrowRoom - 2, 10), height() - 2);
}

QRect CColorPicker::BarRect() const {
    const QRect field = FieldRect();
    return QRect(field.right() + 1 + kGap, field.top(), kBarWidth, field.height());
}

void CColorPicker::SetColor(const QColor& color, bool notify) {
    const QColor rgb = color.toRgb();
    // Stored in the same form Pick produces, so the comparison there sees equal colours as equal.
    color_ = QColor(rgb.rgb());  // the eight bits per channel the store keeps
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    rgb.getHslF(&hue, &saturation, &lightness);
    // A grey has no hue of its own: the marker stays where it was.
    if (hue >= 0) {
        hue_ = hue;
    }
    saturation_ = saturation;
    lightness_ = lightness;
    update();
    if (notify) {
        emit ColorChanged(color_);
    }
}

void CColorPicker::Pick(double hue, double saturation, double lightness) {
    hue_ = Clamp01(hue);
    saturation_ = Clamp01(saturation);
    lightness_ = Clamp01(lightness);
    // The hue is capped at 0.9999, as in the field image, so the picked colour matches the pixel
    // under the marker at the right edge.
    const QColor picked(QColor::fromHslF(static_cast<float>(std::min(hue_, 0.9999)),
                                         static_cast<float>(saturation_),
                                         static_cast<float>(lightness_))
                            .rgb());
    update();
    // The marker moves and repaints even when rounding gives the same RGB; only a new RGB is
    // reported.
    if (picked != color_) {
        color_ = picked;
        emit ColorChanged(color_);
    }
}

void CColorPicker::PickAt(const QPoint& position) {
    // With nothing being dragged, neither branch runs and the colour stays. Points outside the
    // part are clamped by Pick.
    if (dragging_ == Part::Field) {
        const QRect field = FieldRect();
        // In a field 121 wide starting at x 1, x 61 gives hue 60 / 120 = 0.5. The top row gives
        // saturation 1 and the bottom row 0.
        Pick(double(position.x() - field.left()) / std::max(field.width() - 1, 1),
             1.0 - double(position.y() - field.top()) / std::max(field.height() - 1, 1),
             lightness_);
    } else if (dragging_ == Part::Bar) {
        const QRect bar = BarRect();
        // The top of the bar gives lightness 1 (white) and the bottom 0 (black).
        Pick(hue_, saturation_,
             1.0 - double(position.y() - bar.top()) / std::max(bar.height() - 1, 1));
    }
}

void CColorPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Drops the cached field; paintEvent builds it again at the new size.
    field_ = QImage();
}

void CColorPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect field = FieldRect();
    const QRect bar = BarRect();

    if (field_.size() != field.size()) {
        field_ = QImage(field.size(), QImage::Format_RGB32);
        for (int y = 0; y < field.height(); ++y) {
            const float saturation = 1.0f - float(y) / std::max(field.height() - 1, 1);
            auto* line = reinterpret_cast<QRgb*>(field_.scanLine(y));
            for (int x = 0; x < field.width(); ++x) {
                const float hue = std::min(float(x) / std::max(field.width() - 1, 1), 0.9999f);
                // The field always shows full colours at lightness 0.5; lightness_ appears only in
                // the bar.
                line[x] = QColor::fromHslF(hue, saturation, 0.5f).rgb();
            }
        }
    }
    painter.drawImage(field.topLeft(), field_);

    QLinearGradient lightness(bar.topLeft(), bar.bottomLeft());
    lightness.setColorAt(0, Qt::white);
    // The middle stop is the current hue and saturation at half lightness, so the bar's centre
    // shows the colour at full strength.
    lightness.setColorAt(0.5, QColor::fromHslF(static_cast<float>(std::min(hue_, 0.9999)),
                                               static_cast<float>(saturation_), 0.5f));
    lightness.setColorAt(1, Qt::black);
    painter.fillRect(bar, lightness);

    const QColor frame = palette().color(QPalette::Dark);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(field.adjusted(-1, -1, 0, 0));
    painter.drawRect(bar.adjusted(-1, -1, 0, 0));

    // The marker of the picked hue and saturation, readable on any colour.
    painter.setRenderHint(QPainter::Antialiasing);
    // The same mapping that PickAt inverts, so the marker sits under the point that was clicked.
    const QPointF marker(field.left() + hue_ * (field.width() - 1),
                         field.top() + (1.0 - saturation_) * (field.height() - 1));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawEllipse(marker, 5, 5);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawEllipse(marker, 3.5, 3.5);

    const double level = bar.top() + (1.0 - lightness_) * (bar.height() - 1);
    QPolygonF arrow;
    arrow << QPointF(bar.right() + 2, level) << QPointF(bar.right() + kArrowRoom + 1, level - 4)
          << QPointF(bar.right() + kArrowRoom + 1, level + 4);
    painter.setPen(Qt::NoPen);
    // The arrow's colour shows whether the picker has keyboard focus.
    painter.setBrush(hasFocus() ? palette().color(QPalette::Highlight).darker(150)
                                : palette().color(QPalette::WindowText));
    painter.drawPolygon(arrow);
}

void CColorPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    // The hit areas reach 2 pixels past each part, and the bar's also covers the arrow beside it,
    // so a press on a frame or on the arrow still grabs.
    if (FieldRect().adjusted(-2, -2, 2, 2).contains(position)) {
        dragging_ = Part::Field;
    } else if (BarRect().adjusted(-2, -2, kArrowRoom + 2, 2).contains(position)) {
        dragging_ = Part::Bar;
    } else {
        // A press elsewhere selects nothing, and the following moves change nothing until the next
        // press.
        dragging_ = Part::None;
    }
    PickAt(position);
}

void CColorPicker::mouseMoveEvent(QMouseEvent* event) {
    // Without mouse tracking, moves arrive only while a button is held.
    PickAt(event->position().toPoint());
}

void CColorPicker::mouseReleaseEvent(QMouseEvent* event) {
    PickAt(event->position().toPoint());
    dragging_ = Part::None;
}

void CColorPicker::keyPressEvent(QKeyEvent* event) {
    // With this step, 64 presses cross a value's full range.
    constexpr double step = 1.0 / 64;
    switch (event->key()) {
        case Qt::Key_Left:
            Pick(hue_ - step, saturation_, lightness_);
            break;
        case Qt::Key_Right:
            Pick(hue_ + step, saturation_, lightness_);
            break;
        case Qt::Key_Up:
            Pick(hue_, saturation_ + step, lightness_);
            break;
        case Qt::Key_Down:
            Pick(hue_, saturation_ - step, lightness_);
            break;
        case Qt::Key_PageUp:
            Pick(hue_, saturation_, lightness_ + step);
            break;
        case Qt::Key_PageDown:
            Pick(hue_, saturation_, lightness_ - step);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace kestrova
