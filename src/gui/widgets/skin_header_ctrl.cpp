/*
 * Draws a QHeaderView entirely by itself. paintEvent fills the whole viewport with the header
 * body, then walks the sections in visual order and passes each visible section that meets the
 * dirty rectangle to paintSection. paintSection paints the body again over that section, adds its
 * edge lines and the centred title from DisplayedText, and adds an arrow on the sort section.
 * SectionRect and TitleFont are shared by painting, eliding and sizeHint, so the text that is
 * measured and the text that is drawn agree.
 */
#include "gui/widgets/skin_header_ctrl.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace kestrova {
namespace {

const QColor kEdge(90, 90, 90);
const QColor kTop(255, 255, 255);
const QColor kBottom(212, 212, 212);

// The body of the header: dark top and bottom rows around a white-to-grey gradient.
void FillBody(QPainter* painter, const QRect& rect) {
    // The gradient spans the given rect only, so each section gets the full white-to-grey run
    // instead of a slice of the viewport's.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, kTop);
    gradient.setColorAt(1, kBottom);
    painter->fillRect(rect, gradient);
    // The one-pixel rows are filled after the gradient so that they stay on top of it.
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), kEdge);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kEdge);
}

}  // namespace

CSkinHeaderCtrl::CSkinHeaderCtrl(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    setDefaultAlignment(Qt::AlignCenter);
    setHighlightSections(false);
    // Everything is drawn here; nothing needs to be cleared first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont CSkinHeaderCtrl::TitleFont() const {
    QFont titleFont = font();
    // A fixed size of 12 pixels, whatever the point size of the widget's font; the family and the
    // other attributes still come from font().
    titleFont.setPixelSize(12);
    return titleFont;
}

QSize CSkinHeaderCtrl::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // The height is at least kMinimumHeight. With a font line height of 16 the result is 16 + 6 =
    // 22, which beats 20; a line height of 12 gives 18, so 20 is used.
    const int height = std::max(kMinimumHeight, QFontMetrics(TitleFont()).height() + 6);
    // A horizontal header is set to exactly this height. A vertical one is only raised to it,
    // never lowered.
    if (orientation() == Qt::Horizontal) {
        size.setHeight(height);
    } else {
        size.setHeight(std::max(size.height(), height));
    }
    return size;
}

QRect CSkinHeaderCtrl::SectionRect(int logicalIndex) const {
    // sectionViewportPosition is in viewport coordinates after scrolling, so the rect can be
    // tested directly against the paint event's rect.
    const int position = sectionViewportPosition(logicalIndex);
    const int size = sectionSize(logicalIndex);
    return orientation() == Qt::Horizontal ? QRect(position, 0, size, viewport()->height())
                                           : QRect(0, position, viewport()->width(), size);
}

QString CSkinHeaderCtrl::DisplayedText(int logicalIndex) const {
    if (!model()) {
        return {};
    }
    const QString title =
        model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // This is the same 4-pixel inset as paintSection's textRect, so the elided text fits the area
    // it is drawn in. A section narrower than 8 pixels gives a negative width, which max turns
    // into 0.
    const int width = SectionRect(logicalIndex).adjusted(4, 4, -4, -4).width();
    // For example, a 60-pixel section leaves 52 pixels, and a longer title is cut to fit with an
    // ellipsis at its right.
    return QFontMetrics(TitleFont()).elidedText(title, Qt::ElideRight, std::max(width, 0));
}

void CSkinHeaderCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // The whole viewport is painted first because WA_OpaquePaintEvent leaves nothing cleared.
    // Space past the last section keeps this plain body.
    FillBody(&painter, viewport()->rect());
    if (!model()) {
        return;
    }
    // Visual positions are walked and mapped back to logical indices, so moved sections are drawn
    // in their shown order.
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical)) {
            continue;
        }
        const QRect rect = SectionRect(logical);
        // Only sections touching the damaged area are repainted. save/restore keeps the font, pen
        // and brush that paintSection sets from reaching the next section.
        if (rect.intersects(event->rect())) {
            painter.save();
            paintSection(&painter, rect, logical);
            painter.restore();
        }
    }
}

void CSkinHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // A section with an empty or invalid rect, such as one of zero width, draws nothing.
    if (!rect.isValid()) {
        return;
    }
    FillBody(painter, rect);
    // Dark separators at the section's edges; neighbours share the line between them.
    if (orientation() == Qt::Horizontal) {
        painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), kEdge);
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), kEdge);
    } else {
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), kEdge);
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kEdge);
    }

    const QRect textRect = rect.adjusted(4, 4, -4, -4);
    painter->setFont(TitleFont());
    painter->setPen(Qt::black);
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      DisplayedText(logicalIndex));

    // Sections 24 pixels wide or narrower get no arrow.
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex && rect.width() > 24) {
        // A small arrow at the right end, pointing the way the rows are sorted.
        const int x = rect.right() - 10;
        const int y = rect.center().y();
        const bool ascending = sortIndicatorOrder() == Qt::AscendingOrder;
        QPolygon arrow;
        if (ascending) {
            arrow << QPoint(x - 3, y + 2) << QPoint(x + 3, y + 2) << QPoint(x, y - 2);
        } else {
            arrow << QPoint(x - 3, y - 2) << QPoint(x + 3, y - 2) << QPoint(x, y + 2);
        }
        // With no pen the triangle is filled without an outline; the brush set here is undone by
        // the caller's restore.
        painter->setPen(Qt::NoPen);
        painter->setBrush(kEdge);
        painter->drawPolygon(arrow);
    }
}

}  // namespace kestrova
