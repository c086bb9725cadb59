/*
 * Draws the feed symbol with QPainter at seven sizes and puts them into one QIcon, which picks
 * among them by the size asked for. The new-articles variant adds a red badge at the top right.
 * Each public function builds its icon once in a function-local static.
 */
#include "gui/desktop/tray_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kestrova {
namespace {

QPixmap FeedSymbol(int size, bool newArticles) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 120, 32));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    // The dot and two arcs of a news feed.
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(s * 0.27, s * 0.73), s * 0.1, s * 0.1);
    QPen arc(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    painter.setBrush(Qt::NoBrush);
    // Both arc rectangles centre on the dot, for example -0.18s + 0.9s / 2 = 0.27s. Drawn from 0
    // to 90 * 16 sixteenths of a degree, each arc is the quarter from its right point up to its
    // top.
    painter.drawArc(QRectF(-s * 0.18, s * 0.28, s * 0.9, s * 0.9), 0, 90 * 16);
    painter.drawArc(QRectF(-s * 0.48, -s * 0.02, s * 1.5, s * 1.5), 0, 90 * 16);
    if (newArticles) {
        painter.setPen(QPen(Qt::white, s * 0.05));
        painter.setBrush(QColor(200, 30, 40));
        painter.drawEllipse(QPointF(s * 0.76, s * 0.24), s * 0.22, s * 0.22);
    }
    return pixmap;
}

QIcon Symbol(bool newArticles) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addPixmap(FeedSymbol(size, newArticles));
    }
    return icon;
}

}  // namespace

QIcon ProgramIcon() {
    static const QIcon icon = Symbol(false);
    return icon;
}

QIcon NewArticlesIcon() {
    static const QIcon icon = Symbol(true);
    return icon;
}

}  // namespace kestrova
