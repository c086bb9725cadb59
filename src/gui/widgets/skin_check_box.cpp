/*
 * A check box whose box is drawn here rather than by the style, while the label and focus frame
 * still come from the style. BoxState folds the check state and the interaction into one index.
 * BoxImage turns that index into a pixmap: the index divided by 3 picks the colours, and the
 * remainder by 3 picks the mark. paintEvent centres that pixmap in the style's indicator
 * rectangle.
 */
#include "gui/widgets/skin_check_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace kestrova {
namespace {

struct BoxLook {
    QColor Frame;
    QColor FillTop;
    QColor FillBottom;
    QColor Mark;
    // LookOf leaves it default-constructed, and therefore invalid, for every row but hot.
    QColor InnerRing;  // invalid: none
};

// Rows follow BoxState: 0 normal, 1 pressed, 2 hot, 3 disabled.
BoxLook LookOf(int row) {
    const QColor blue(28, 81, 128);
    const QColor green(33, 161, 33);
    switch (row) {
        case 1:  // pressed
            return {blue, QColor(176, 176, 167), QColor(231, 231, 224), green.darker(115), {}};
        case 2:  // hot
            return {blue, QColor(222, 222, 214), QColor(255, 255, 255), green,
                    QColor(248, 179, 48)};
        case 3:  // disabled
            return {QColor(202, 200, 187),
                    QColor(245, 244, 234),
                    QColor(245, 244, 234),
                    QColor(202, 200, 187),
                    {}};
        default:
            return {blue, QColor(220, 220, 215), QColor(255, 255, 255), green, {}};
    }
}

}  // namespace

CSkinCheckBox::CSkinCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // Without this, entering or leaving gives no repaint, and the hot look would not show.
    setAttribute(Qt::WA_Hover);
}

int CSkinCheckBox::BoxState() const {
    // 0 unchecked, 1 checked, 2 partial, then a row offset: disabled wins over pressed, and
    // pressed over hover. E.g. checked and hovered gives 1 + 6 = 7; disabled and partial gives 2 +
    // 9 = 11.
    int state = checkState() == Qt::Checked ? 1 : checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (!isEnabled()) {
        state += 9;
    } else if (isDown()) {
        state += 3;
    } else if (underMouse()) {
        state += 6;
    }
    return state;
}

QPixmap CSkinCheckBox::BoxImage(int state, qreal devicePixelRatio) {
    // An index out of range draws as unchecked normal.
    if (state < 0 || state >= kStateCount) {
        state = 0;
    }
    const BoxLook look = LookOf(state / 3);
    // Sized in device pixels and tagged with the ratio, so painting stays in logical units, e.g.
    // ratio 2 makes the pixmap twice kImageSize each way.
    QPixmap image(QSize(kImageSize, kImageSize) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the 1-pixel frame on pixel centres, so it stays sharp with
    // antialiasing.
    const QRectF box(0.5, 0.5, kImageSize - 1, kImageSize - 1);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, look.FillTop);
    fill.setColorAt(1, look.FillBottom);
    painter.setPen(QPen(look.Frame, 1));
    painter.setBrush(fill);
    painter.drawRect(box);
    if (look.InnerRing.isValid()) {
        painter.setPen(QPen(look.InnerRing, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(1.25, 1.25, -1.25, -1.25));
    }

    // State 7 gives 7 / 3 = 2, the hot colours, and 7 % 3 = 1, a tick.
    switch (state % 3) {
        case 1: {
            QPainterPath tick;
            tick.moveTo(3.2, 6.4);
            tick.lineTo(5.4, 8.8);
            tick.lineTo(9.8, 3.8);
            painter.setPen(QPen(look.Mark, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
            break;
        }
        case 2:
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.Mark);
            painter.drawRect(QRectF(3.5, 3.5, 6, 6));
            break;
        default:
            break;
    }
    return image;
}

void CSkinCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const QPixmap image = BoxImage(BoxState(), devicePixelRatioF());
    // Integer halving centres the image; an odd leftover puts it one pixel towards the top left.
    const QPoint at(indicator.left() + (indicator.width() - kImageSize) / 2,
                    indicator.top() + (indicator.height() - kImageSize) / 2);
    painter.drawPixmap(at, image);

    QStyleOptionButton label = option;
    label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    painter.drawControl(QStyle::CE_CheckBoxLabel, label);

    // Focus frame only while focused; the proxy style decides whether it is visible.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace kestrova
