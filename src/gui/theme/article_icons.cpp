/*
 * Draws the article state icons with QPainter on transparent pixmaps at 16, 24 and 32 pixels.
 * Unread is a closed envelope with an orange dot, read is an envelope with its flap standing open,
 * and starred is a gold five-pointed star. Every coordinate is a fraction of the size, so each
 * size shows the same shape. Each public function builds its icon once into a function-local
 * static and hands out copies.
 */
#include "gui/theme/article_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace kestrova {
namespace {

QPixmap Envelope(int size, bool unread) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // At 16 pixels the body spans x 0.96 to 15.04 and y 4.48 to 14.08. The pen, s / 16, is 1 pixel
    // wide at 16 pixels.
    const QRectF body(s * 0.06, s * 0.28, s * 0.88, s * 0.6);
    const QColor paper = unread ? QColor(255, 249, 226) : QColor(236, 236, 236);
    const QColor line = unread ? QColor(150, 110, 20) : QColor(140, 140, 140);
    painter.setPen(QPen(line, s / 16.0));
    painter.setBrush(paper);
    if (!unread) {
        // The opened flap stands up behind the envelope.
        QPainterPath flap;
        flap.moveTo(body.left(), body.top());
        flap.lineTo(body.center().x(), s * 0.06);
        flap.lineTo(body.right(), body.top());
        // Drawn before the body, so the body's outline lies over the flap's base.
        painter.drawPath(flap);
    }
    painter.drawRect(body);
    QPainterPath fold;
    fold.moveTo(body.left(), body.top());
    // The unread fold dips 0.04 × size below the centre, for example 1.28 pixels at 32.
    fold.lineTo(body.center().x(), unread ? body.center().y() + s * 0.04 : body.center().y());
    fold.lineTo(body.right(), body.top());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(fold);
    if (unread) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(236, 120, 32));
        // At 32 pixels the dot is centred at (24.96, 8.32) with radius 6.4, so it covers the
        // envelope's top-right corner.
        painter.drawEllipse(QPointF(s * 0.78, s * 0.26), s * 0.2, s * 0.2);
    }
    return pixmap;
}

QPixmap Star(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Points alternate between the outer and the inner circle, the first one on top.
        const qreal radius = (i % 2 == 0 ? 0.47 : 0.2) * s;
        // Each point is 36 degrees from the last, starting at -90 degrees, straight up.
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        // The centre is lowered to 0.53 × size, so the top tip lands at 0.06 and the lower tips at
        // about 0.91, leaving similar margins above and below.
        const QPointF point(s / 2 + radius * std::cos(angle), s * 0.53 + radius * std::sin(angle));
        if (i == 0) {
            star.moveTo(point);
        } else {
            star.lineTo(point);
        }
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(160, 110, 0), s / 16.0));
    painter.setBrush(QColor(250, 196, 30));
    painter.drawPath(star);
    return pixmap;
}

QIcon EnvelopeIcon(bool unread) {
    QIcon icon;
    // Several sizes let QIcon pick the pixmap closest to the size it is drawn at.
    for (const int size : {16, 24, 32}) {
        icon.addPixmap(Envelope(size, unread));
    }
    return icon;
}

}  // namespace

QIcon UnreadArticleIcon() {
    // Built on the first call, which must come after the application object exists, since QPixmap
    // needs one.
    static const QIcon icon = EnvelopeIcon(true);
    return icon;
}

QIcon StarredArticleIcon() {
    static const QIcon icon = [] {
        QIcon star;
        for (const int size : {16, 24, 32}) {
            star.addPixmap(Star(size));
        }
        return star;
    }();
    return icon;
}

QIcon ReadArticleIcon() {
    static const QIcon icon = EnvelopeIcon(false);
    return icon;
}

}  // namespace kestrova
