#include "gui/desktop/notifier_skin.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "gui/desktop/tray_icons.h"

namespace kestrova {
namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 110;
constexpr qreal kCornerRadius = 9;
constexpr int kHeaderHeight = 32;

const QColor kOutline(20, 32, 62);

QPainterPath Panel(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The outline is drawn without antialiasing: the shape is cut out by whole pixels, and a soft
// edge would leave a pale fringe of half-white pixels around it.
void DrawOutline(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(Panel(QRectF(0, 0, kWidth, kHeight), kCornerRadius), kOutline);
}

void DrawBody(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF inner(1, 1, kWidth - 2, kHeight - 2);
    QLinearGradient body(inner.topLeft(), inner.bottomLeft());
    body.setColorAt(0.0, QColor(70, 104, 170));
    body.setColorAt(0.45, QColor(46, 74, 132));
    body.setColorAt(1.0, QColor(30, 50, 96));
    painter.fillPath(Panel(inner, kCornerRadius - 1), body);

    // A lighter header band carries the program's symbol and name.
    QPainterPath bandArea;
    bandArea.addRect(0, 0, kWidth, kHeaderHeight);
    const QPainterPath header = Panel(inner, kCornerRadius - 1).intersected(bandArea);
    QLinearGradient band(0, 1, 0, kHeaderHeight);
    band.setColorAt(0.0, QColor(104, 138, 202));
    band.setColorAt(1.0, QColor(66, 98, 162));
    painter.fillPath(header, band);
    painter.setPen(QPen(QColor(24, 40, 80), 1));
    painter.drawLine(QPointF(1, kHeaderHeight + 0.5), QPointF(kWidth - 1, kHeaderHeight + 0.5));
    painter.setPen(QPen(QColor(120, 150, 206, 110), 1));
    painter.drawLine(QPointF(1, kHeaderHeight + 1.5), QPointF(kWidth - 1, kHeaderHeight + 1.5));

    // A faint sheen along the top edge gives the panel some depth.
    painter.setPen(QPen(QColor(190, 210, 245, 150), 1));
    painter.drawLine(QPointF(kCornerRadius, 1.5), QPointF(kWidth - kCornerRadius, 1.5));
}

void DrawTitle(QPainter& painter) {
    const int symbolSize = 20;
    const QRect symbol(9, (kHeaderHeight - symbolSize) / 2 + 1, symbolSize, symbolSize);
    painter.drawPixmap(symbol, ProgramIcon().pixmap(symbolSize, symbolSize));

    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QRect title(symbol.right() + 8, 1, kWidth - symbol.right() - 16, kHeaderHeight);
    painter.setPen(QColor(14, 24, 50, 140));
    painter.drawText(title.translated(0, 1), Qt::AlignVCenter | Qt::AlignLeft, "Kestrova");
    painter.setPen(QColor(236, 242, 252));
    painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft, "Kestrova");
}

// Inside the shape nothing may be pure white, or it would be cut out as a hole.
void KeepInsideOpaque(QImage& image, const QImage& shape) {
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (shape.pixel(x, y) != white && image.pixel(x, y) == white) {
                image.setPixel(x, y, qRgb(253, 253, 253));
            }
        }
    }
}

}  // namespace

QImage NotifierSkin() {
    QImage shape(kWidth, kHeight, QImage::Format_RGB32);
    shape.fill(Qt::white);
    {
        QPainter painter(&shape);
        DrawOutline(painter);
    }
    QImage skin = shape;
    {
        QPainter painter(&skin);
        DrawBody(painter);
        DrawTitle(painter);
    }
    KeepInsideOpaque(skin, shape);
    return skin;
}

}  // namespace kestrova
