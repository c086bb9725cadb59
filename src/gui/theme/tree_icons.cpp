/*
 * Draws the feed tree's icons on the same 48 x 48 grid through AddDrawnPixmaps. DrawFeedBadge, an
 * orange tile carrying the DrawFeedWaves symbol, is the shared piece that the root and feed
 * pictures place at their lower right. Each public function builds its icon once in a
 * function-local static and returns copies after that. The group and feed icons also carry a
 * Selected-mode set: the group's repeats its normal picture, and the feed's is a lit variant.
 */
#include "gui/theme/tree_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "gui/theme/settings_icons.h"

namespace kestrova {
namespace {

// The feed symbol: a dot and two quarter rings, bottom left in `area`.
void DrawFeedWaves(QPainter& painter, const QRectF& area, const QColor& colour) {
    // Every measure scales with unit, an eighth of the area's width. For a 24-wide badge inset 12%
    // on each side, the width of 18.24 gives a unit of 2.28. That makes the dot radius about 2.05
    // and the rings' radii about 7.3 and 12.3.
    const qreal unit = area.width() / 8.0;
    const QPointF corner(area.left() + unit * 1.6, area.bottom() - unit * 1.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(corner, unit * 0.9, unit * 0.9);
    painter.setBrush(Qt::NoBrush);
    QPen pen(colour, unit * 1.1, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    for (const qreal radius : {unit * 3.2, unit * 5.4}) {
        // drawArc takes sixteenths of a degree. Start 0 with span 90 * 16 draws the quarter from 3
        // o'clock counterclockwise to 12 o'clock, that is, up and to the right of the dot.
        painter.drawArc(QRectF(corner.x() - radius, corner.y() - radius, 2 * radius, 2 * radius), 0,
                        90 * 16);
    }
}

// An orange tile with the feed symbol: the badge of every feed picture.
void DrawFeedBadge(QPainter& painter, const QRectF& area, bool bright) {
    // The brighter colours are used for a selected feed. The pen is a 24th of the tile's width and
    // the corner radius a fifth, so a 24 tile gets a 1-wide edge and 4.8 corners. The waves sit
    // inside a 12% margin.
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setColorAt(0, bright ? QColor(255, 196, 92) : QColor(250, 166, 60));
    fill.setColorAt(1, bright ? QColor(240, 120, 20) : QColor(214, 96, 18));
    painter.setPen(QPen(QColor(160, 70, 10), area.width() / 24.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(area, area.width() / 5.0, area.width() / 5.0);
    DrawFeedWaves(painter,
                  area.adjusted(area.width() * 0.12, area.width() * 0.12, -area.width() * 0.12,
                                -area.width() * 0.12),
                  Qt::white);
}

// A large feed tile over a globe: the root of all groups.
void DrawRoot(QPainter& painter) {
    QLinearGradient sea(0, 4, 0, 44);
    sea.setColorAt(0, QColor(120, 180, 240));
    sea.setColorAt(1, QColor(36, 92, 176));
    painter.setPen(QPen(QColor(30, 70, 140), 1.5));
    painter.setBrush(sea);
    // Globe first, then the meridian ellipse and three parallels over it. The badge comes last,
    // overlapping the lower right and reaching 46 on both axes.
    painter.drawEllipse(QRectF(3, 3, 38, 38));
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(12, 3, 20, 38));
    painter.drawLine(QPointF(3, 22), QPointF(41, 22));
    painter.drawLine(QPointF(6, 12), QPointF(38, 12));
    painter.drawLine(QPointF(6, 32), QPointF(38, 32));
    DrawFeedBadge(painter, QRectF(22, 22, 24, 24), false);
}

// A yellow folder: a group of feeds.
void DrawGroup(QPainter& painter) {
    QLinearGradient back(0, 8, 0, 40);
    back.setColorAt(0, QColor(236, 190, 80));
    back.setColorAt(1, QColor(196, 140, 40));
    painter.setPen(QPen(QColor(140, 96, 20), 1.5));
    painter.setBrush(back);
    // The back of the folder, with its tab, is drawn first. The front flap drawn next covers it
    // from y 18 downward.
    QPainterPath tab;
    tab.moveTo(3, 12);
    tab.lineTo(3, 8);
    tab.lineTo(17, 8);
    tab.lineTo(21, 12);
    tab.lineTo(45, 12);
    tab.lineTo(45, 40);
    tab.lineTo(3, 40);
    tab.closeSubpath();
    painter.drawPath(tab);
    QLinearGradient front(0, 17, 0, 40);
    front.setColorAt(0, QColor(255, 226, 130));
    front.setColorAt(1, QColor(240, 186, 70));
    painter.setBrush(front);
    QPainterPath flap;
    flap.moveTo(3, 40);
    flap.lineTo(7, 18);
    flap.lineTo(47, 18);
    flap.lineTo(44, 40);
    flap.closeSubpath();
    painter.drawPath(flap);
}

// A sheet of news with the feed badge; selected, the sheet is lit and the badge glows.
void DrawFeed(QPainter& painter, bool selected) {
    QLinearGradient paper(0, 2, 0, 46);
    paper.setColorAt(0, selected ? QColor(255, 252, 220) : QColor(255, 255, 255));
    paper.setColorAt(1, selected ? QColor(255, 236, 160) : QColor(222, 228, 236));
    painter.setPen(QPen(selected ? QColor(190, 130, 20) : QColor(110, 120, 140), 1.5));
    painter.setBrush(paper);
    QPainterPath sheet;
    // The sheet's top right corner is cut off between (31, 3) and (41, 13). The two lines drawn
    // afterwards mark the fold.
    sheet.moveTo(7, 3);
    sheet.lineTo(31, 3);
    sheet.lineTo(41, 13);
    sheet.lineTo(41, 45);
    sheet.lineTo(7, 45);
    sheet.closeSubpath();
    painter.drawPath(sheet);
    painter.drawLine(QPointF(31, 3), QPointF(31, 13));
    painter.drawLine(QPointF(31, 13), QPointF(41, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? QColor(200, 120, 20, 170) : QColor(90, 110, 150, 140));
    for (int row = 0; row < 4; ++row) {
        // Four text lines: the first 14 wide, the other three 22.
        painter.drawRoundedRect(QRectF(12, 9 + row * 5.5, row == 0 ? 14 : 22, 2.2), 1, 1);
    }
    // When selected, the badge grows from 24 to 27 up and to the left while its lower right corner
    // stays at (44, 44): 20 + 24 = 17 + 27 = 44.
    const QRectF badge = selected ? QRectF(17, 21, 27, 27) : QRectF(20, 24, 24, 24);
    DrawFeedBadge(painter, badge, selected);
}

}  // namespace

QIcon TreeRootIcon() {
    // Drawn on the first call and shared after that; C++ initialises the static only once, even
    // across threads. QPixmap needs a QGuiApplication, so the first call must come after the
    // application object exists.
    static const QIcon icon = [] {
        QIcon drawn;
        AddDrawnPixmaps(drawn, DrawRoot);
        return drawn;
    }();
    return icon;
}

QIcon TreeGroupIcon() {
    static const QIcon icon = [] {
        QIcon drawn;
        AddDrawnPixmaps(drawn, DrawGroup);
        // The Selected set repeats the normal picture, so a selected group shows the same folder.
        AddDrawnPixmaps(drawn, DrawGroup, QIcon::Selected);
        return drawn;
    }();
    return icon;
}

QIcon TreeFeedIcon() {
    static const QIcon icon = [] {
        QIcon drawn;
        AddDrawnPixmaps(drawn, [](QPainter& painter) { DrawFeed(painter, false); });
        // The Selected set uses the lit sheet with the brighter, larger badge.
        AddDrawnPixmaps(
            drawn, [](QPainter& painter) { DrawFeed(painter, true); }, QIcon::Selected);
        return drawn;
    }();
    return icon;
}

}  // namespace kestrova
