/*
 * Draws the settings-button icons with QPainter instead of loading images. Each Draw function
 * paints one picture on a 48 x 48 grid, and IconFrom passes it to AddDrawnPixmaps. AddDrawnPixmaps
 * renders the picture into a transparent, antialiased pixmap at six sizes by scaling the painter,
 * and adds each pixmap to the icon under one mode. DrawShadow lays the soft elliptical shadow that
 * all three pictures share. The public icon functions draw a fresh QIcon on every call.
 */
#include "gui/theme/settings_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QtMath>
#include <functional>

namespace kestrova {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Pixmaps are added only for the Normal mode here.
QIcon IconFrom(const Drawing& draw) {
    QIcon icon;
    AddDrawnPixmaps(icon, draw);
    return icon;
}

// Alpha falls from 70 of 255 at the centre to 0 at half the area's width. The pen and brush it
// sets stay on the painter, so each caller sets its own before drawing anything further.
void DrawShadow(QPainter& painter, const QRectF& area) {
    QRadialGradient shadow(area.center(), area.width() / 2);
    shadow.setColorAt(0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(area);
}

// A cog wheel with a window pane behind it: the general settings.
void DrawGeneral(QPainter& painter) {
    // The pane is drawn first, so the cog drawn later covers its lower right corner.
    QLinearGradient windowFill(0, 6, 0, 36);
    windowFill.setColorAt(0, QColor(250, 252, 255));
    windowFill.setColorAt(1, QColor(214, 226, 242));
    painter.setPen(QPen(QColor(70, 100, 150), 1.5));
    painter.setBrush(windowFill);
    painter.drawRoundedRect(QRectF(3, 5, 34, 28), 2.5, 2.5);
    QLinearGradient titleFill(0, 5, 0, 11);
    titleFill.setColorAt(0, QColor(96, 146, 214));
    titleFill.setColorAt(1, QColor(52, 100, 176));
    painter.setPen(Qt::NoPen);
    painter.setBrush(titleFill);
    // Inset by 0.75, half the 1.5 outline pen, so the title bar fills the frame just inside its
    // stroke: 3 + 0.75 = 3.75, and 34 - 1.5 = 32.5 wide.
    painter.drawRect(QRectF(3.75, 5.75, 32.5, 5.5));
    painter.setBrush(QColor(70, 100, 150, 120));
    for (int row = 0; row < 3; ++row) {
        // Three text lines, each 3 shorter than the one before: widths 16, 13 and 10 at y 15, 20.5
        // and 26.
        painter.drawRoundedRect(QRectF(8, 15 + row * 5.5, 16 - row * 3, 2.2), 1, 1);
    }

    DrawShadow(painter, QRectF(18, 24, 30, 24));
    const QPointF centre(31, 31);
    QPainterPath wheel;
    const int teeth = 8;
    // Sixteen steps of pi/8 (22.5 degrees) go round the circle once. Even steps sit at the tooth
    // radius 14.5 and odd steps at the valley radius 11.0. Each step adds two points 0.45 of a
    // step, about 10 degrees, either side, which gives flat tooth tops and valley floors.
    // closeSubpath joins the last valley back to the first tooth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = i * M_PI / teeth;
        const double radius = i % 2 == 0 ? 14.5 : 11.0;
        const double spread = M_PI / teeth * 0.45;
        const QPointF a =
            centre + QPointF(radius * qCos(angle - spread), radius * qSin(angle - spread));
        const QPointF b =
            centre + QPointF(radius * qCos(angle + spread), radius * qSin(angle + spread));
        if (i == 0) {
            wheel.moveTo(a);
        } else {
            wheel.lineTo(a);
        }
        wheel.lineTo(b);
    }
    wheel.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 4.5, 4.5);
    QLinearGradient metal(centre.x() - 14, centre.y() - 14, centre.x() + 14, centre.y() + 14);
    metal.setColorAt(0, QColor(200, 208, 220));
    metal.setColorAt(0.5, QColor(138, 150, 168));
    metal.setColorAt(1, QColor(84, 94, 112));
    painter.setPen(QPen(QColor(60, 66, 80), 1.2));
    painter.setBrush(metal);
    // Subtracting the hole cuts a real opening, so the window pane shows through the axle rather
    // than being covered by the metal fill.
    painter.drawPath(wheel.subtracted(hole));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
    // A translucent white ring of radius 8 lies over the metal as a highlight.
    painter.drawEllipse(centre, 8, 8);
}

// A painter's palette with four colours and a brush: the design settings.
void DrawDesign(QPainter& painter) {
    DrawShadow(painter, QRectF(4, 30, 40, 16));
    QPainterPath board;
    // The thumb hole and a bite out of the left edge are cut from the board. The notch circle
    // spans x -2 to 12, while the board starts at x 3.
    board.addEllipse(QRectF(3, 8, 42, 34));
    QPainterPath thumb;
    thumb.addEllipse(QRectF(10, 29, 8, 7));
    QPainterPath notch;
    notch.addEllipse(QRectF(-2, 26, 14, 14));
    QLinearGradient wood(0, 8, 0, 42);
    wood.setColorAt(0, QColor(247, 222, 170));
    wood.setColorAt(1, QColor(206, 160, 96));
    painter.setPen(QPen(QColor(132, 90, 40), 1.4));
    painter.setBrush(wood);
    painter.drawPath(board.subtracted(thumb).subtracted(notch));

    const struct {
        QPointF Centre;
        QColor Color;
    } blobs[] = {
        {{16, 17}, QColor(220, 40, 40)},
        {{27, 14}, QColor(250, 200, 30)},
        {{37, 20}, QColor(40, 160, 60)},
        {{36, 31}, QColor(40, 90, 220)},
    };
    for (const auto& blob : blobs) {
        // The gradient centre is shifted 1.2 up and left, so each blob's bright spot,
        // lighter(160), sits toward its upper left. The outline uses darker(150) of the same
        // colour.
        QRadialGradient paint(blob.Centre - QPointF(1.2, 1.2), 5);
        paint.setColorAt(0, blob.Color.lighter(160));
        paint.setColorAt(1, blob.Color);
        painter.setPen(QPen(blob.Color.darker(150), 0.8));
        painter.setBrush(paint);
        painter.drawEllipse(blob.Centre, 4.2, 3.8);
    }

    // save and restore confine the translate and rotate to the brush alone. The handle runs along
    // positive local y from the pivot at (26, 30); the metal band and the tip run along negative
    // y. After rotate(-50) the whole brush leans 50 degrees from upright.
    painter.save();
    painter.translate(26, 30);
    painter.rotate(-50);
    painter.setPen(QPen(QColor(90, 50, 20), 0.8));
    painter.setBrush(QColor(170, 100, 40));
    painter.drawRoundedRect(QRectF(-1.8, 0, 3.6, 18), 1.5, 1.5);
    painter.setBrush(QColor(190, 190, 200));
    painter.drawRect(QRectF(-2, -4, 4, 4));
    QPainterPath tip;
    tip.moveTo(-2, -4);
    tip.quadTo(-2.5, -9, 0, -12);
    tip.quadTo(2.5, -9, 2, -4);
    tip.closeSubpath();
    painter.setBrush(QColor(147, 32, 205));
    painter.drawPath(tip);
    painter.restore();
}

// A clock face with a circling arrow: the scheduled updates.
void DrawScheduler(QPainter& painter) {
    // The rim circle has radius 20 and the face 16, which leaves a 4-wide blue ring.
    DrawShadow(painter, QRectF(6, 28, 38, 20));
    const QPointF centre(24, 24);
    QLinearGradient rim(4, 4, 44, 44);
    rim.setColorAt(0, QColor(120, 170, 235));
    rim.setColorAt(1, QColor(30, 70, 150));
    painter.setPen(QPen(QColor(25, 55, 120), 1.2));
    painter.setBrush(rim);
    painter.drawEllipse(centre, 20, 20);
    QRadialGradient face(centre - QPointF(4, 4), 20);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(222, 230, 242));
    painter.setBrush(face);
    painter.setPen(QPen(QColor(40, 70, 130, 150), 0.8));
    painter.drawEllipse(centre, 16, 16);

    painter.setPen(QPen(QColor(50, 60, 80), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int hour = 0; hour < 12; ++hour) {
        // Each hour is a 30-degree step. Using sin for x and minus cos for y puts hour 0 at the
        // top and runs clockwise on screen. Hours 0, 3, 6 and 9 start at 11.5 instead of 13, so
        // their ticks are 3 long against 1.5.
        const double angle = hour * M_PI / 6;
        const double inner = hour % 3 == 0 ? 11.5 : 13.0;
        painter.drawLine(centre + QPointF(inner * qSin(angle), -inner * qCos(angle)),
                         centre + QPointF(14.5 * qSin(angle), -14.5 * qCos(angle)));
    }
    painter.setPen(QPen(QColor(30, 35, 50), 2.6, Qt::SolidLine, Qt::RoundCap));
    // Two hands: one 10 long straight up at width 2.6, the other reaching (7.5, 4) at width 2.0.
    // The red dot then covers the point where they meet.
    painter.drawLine(centre, centre + QPointF(0, -10));
    painter.setPen(QPen(QColor(30, 35, 50), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(7.5, 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(centre, 2, 2);

    // The circling arrow at the lower right: the update comes round again.
    QPainterPath arc;
    // Qt measures these angles in degrees, counterclockwise from 3 o'clock. Starting at 200 and
    // sweeping 250 ends at 450, which is the same as 90: the top of the circle centred at (35, 35)
    // with radius 10, so the path ends at (35, 25).
    arc.arcMoveTo(QRectF(25, 25, 20, 20), 200);
    arc.arcTo(QRectF(25, 25, 20, 20), 200, 250);
    painter.setBrush(Qt::NoBrush);
    // The wide white stroke, drawn under the green one, sets the arrow apart from the clock face
    // it overlaps.
    painter.setPen(QPen(QColor(255, 255, 255), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);
    painter.setPen(QPen(QColor(46, 150, 60), 2.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);
    // currentPosition is where the sweep ended, so the head sits at the arrow's tip.
    const QPointF end = arc.currentPosition();
    QPainterPath head;
    head.moveTo(end + QPointF(-4.5, -2.5));
    head.lineTo(end + QPointF(3.5, -4.5));
    head.lineTo(end + QPointF(1.5, 3.5));
    head.closeSubpath();
    painter.setPen(QPen(QColor(30, 110, 40), 0.8));
    painter.setBrush(QColor(46, 150, 60));
    painter.drawPath(head);
}

}  // namespace

// The painter is scaled from the 48 grid to each size: 16 draws at a third, 96 at twice the grid.
// Each pixmap is filled transparent first, because a new QPixmap's contents are undefined. The
// painter is ended before the pixmap is added. Calling again with another mode adds a second set
// to the same icon.
void AddDrawnPixmaps(QIcon& icon, const std::function<void(QPainter&)>& draw, QIcon::Mode mode) {
    for (const int size : {16, 24, 32, 48, 64, 96}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 48.0, size / 48.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap, mode);
    }
}

// Draws a new icon on every call, unlike the tree icons, which are cached.
QIcon GeneralSettingsIcon() {
    return IconFrom(DrawGeneral);
}

QIcon DesignSettingsIcon() {
    return IconFrom(DrawDesign);
}

QIcon SchedulerSettingsIcon() {
    return IconFrom(DrawScheduler);
}

}  // namespace kestrova
