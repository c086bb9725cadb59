#include "gui/desktop/taskbar_notifier.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>

#include "gui/desktop/accessible_role.h"

namespace kestrova {
namespace {

const QRgb kSeeThrough = qRgb(255, 255, 255);
const QString kEllipsis = QString(QChar(0x2026));

// `line` as it fits into `width`, or, when `cut` or when it is too wide, as much of it as fits
// before an ellipsis.
QString WithEllipsis(QString line, const QFontMetrics& metrics, int width, bool cut) {
    if (!cut && metrics.horizontalAdvance(line) <= width) {
        return line;
    }
    while (!line.isEmpty() && metrics.horizontalAdvance(line + kEllipsis) > width) {
        line.chop(1);
    }
    return line.trimmed() + kEllipsis;
}

}  // namespace

QStringList WrappedLinesWithEllipsis(const QString& text, const QFont& font, const QSize& box) {
    QStringList lines;
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0) {
        return lines;
    }
    const QFontMetrics metrics(font);
    const int fitting = std::max(1, box.height() / metrics.lineSpacing());

    // The layout breaks lines at line separators, not at '\n'.
    QString flowing = text;
    flowing.replace('\n', QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;  // start and length of each wrapped line
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    const bool cut = spans.size() > fitting;
    const int shown = std::min<int>(spans.size(), fitting);
    for (int i = 0; i < shown; ++i) {
        const bool last = i == shown - 1;
        // The last line that fits takes the rest of the text, so the ellipsis ends it.
        const QString line = (cut && last) ? flowing.mid(spans[i].first).simplified()
                                           : flowing.mid(spans[i].first, spans[i].second).trimmed();
        lines << WithEllipsis(line, metrics, box.width(), cut && last);
    }
    return lines;
}

CTaskbarNotifier::CTaskbarNotifier(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("TaskbarNotifier");
    // A notice, not a window to work in: it must never take the focus from what the user does.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // A screen reader speaks a notification with its text when it appears.
    SetAccessibleRole(this, QAccessible::Notification);

    // The steps are short: a coarse timer would make the movement uneven.
    appearTimer_.setTimerType(Qt::PreciseTimer);
    disappearTimer_.setTimerType(Qt::PreciseTimer);
    connect(&appearTimer_, &QTimer::timeout, this, &CTaskbarNotifier::AppearStep);
    connect(&stayTimer_, &QTimer::timeout, this, &CTaskbarNotifier::WaitOver);
    connect(&disappearTimer_, &QTimer::timeout, this, &CTaskbarNotifier::DisappearStep);
}

bool CTaskbarNotifier::SetSkin(const QImage& skin) {
    if (skin.isNull()) {
        skin_ = QImage();
        skinPixmap_ = QPixmap();
        textRect_ = QRect();
        clearMask();
        return false;
    }
    skin_ = skin.convertToFormat(QImage::Format_RGB32);
    skinPixmap_ = QPixmap::fromImage(skin_);
    textRect_ = skin_.rect();
    setMask(skinPixmap_.createMaskFromColor(QColor(kSeeThrough), Qt::MaskInColor));
    update();
    return true;
}

void CTaskbarNotifier::SetTextFont(const QString& face, int tenthsOfPoint, int style) {
    QFont font(face);
    font.setPointSizeF(tenthsOfPoint / 10.0);
    font.setBold((style & kBold) != 0);
    font.setItalic((style & kItalic) != 0);
    font.setUnderline((style & kUnderline) != 0);
    font_ = font;
    update();
}

void CTaskbarNotifier::SetTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void CTaskbarNotifier::SetTextRect(const QRect& rect) {
    textRect_ = rect;
    update();
}

void CTaskbarNotifier::Show(const QString& text, int, int showMs, int stayMs, int hideMs, int) {
    caption_ = text;
    setAccessibleName(text);
    timeToStay_ = std::max(0, stayMs);
    const int steps = SkinHeight() / kIncrement;
    if (steps < 1) {
        return;  // without a picture there is nothing to show
    }
    switch (state_) {
        case Idle: {
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QRect workArea = screen ? screen->availableGeometry() : QRect();
            // Always the bottom-right corner, wherever the panels of the desktop are.
            posX_ = workArea.x() + workArea.width() - SkinWidth();
            bottomY_ = workArea.y() + workArea.height();
            visibleHeight_ = 0;
            disappearTimer_.setInterval(std::max(0, hideMs) / steps);
            appearTimer_.start(std::max(0, showMs) / steps);
            state_ = Appearing;
            break;
        }
        case Appearing:
            update();  // the rise goes on with the new text
            break;
        case Waiting:
            update();
            stayTimer_.start(timeToStay_);  // the new text gets the whole wait
            break;
        case Disappearing:
            // Back to full height with the new text, and the whole wait again.
            disappearTimer_.stop();
            visibleHeight_ = SkinHeight();
            state_ = Waiting;
            stayTimer_.start(timeToStay_);
            Place();
            update();
            break;
    }
}

void CTaskbarNotifier::Hide() {
    appearTimer_.stop();
    stayTimer_.stop();
    disappearTimer_.stop();
    hide();
    visibleHeight_ = 0;
    state_ = Idle;
}

void CTaskbarNotifier::AppearStep() {
    if (visibleHeight_ < SkinHeight()) {
        visibleHeight_ = std::min(visibleHeight_ + kIncrement, SkinHeight());
    } else {
        appearTimer_.stop();
        state_ = Waiting;
        stayTimer_.start(timeToStay_);
    }
    Place();
}

void CTaskbarNotifier::WaitOver() {
    stayTimer_.stop();
    state_ = Disappearing;
    disappearTimer_.start();
}

void CTaskbarNotifier::DisappearStep() {
    if (visibleHeight_ <= 0) {
        Hide();
        return;
    }
    visibleHeight_ = std::max(visibleHeight_ - kIncrement, 0);
    Place();
}

void CTaskbarNotifier::Place() {
    if (visibleHeight_ <= 0) {
        hide();
        return;
    }
    setGeometry(posX_, bottomY_ - visibleHeight_, SkinWidth(), visibleHeight_);
    if (isHidden()) {
        show();
    }
    raise();
}

void CTaskbarNotifier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture keeps its place: a rising popup shows its top part first.
    painter.drawPixmap(0, 0, skinPixmap_);
    const QStringList lines = WrappedLinesWithEllipsis(caption_, font_, textRect_.size());
    if (lines.isEmpty()) {
        return;
    }
    painter.setClipRect(textRect_);
    painter.setFont(font_);
    painter.setPen(textColor_);
    const int lineHeight = QFontMetrics(font_).lineSpacing();
    int top = textRect_.top() + (textRect_.height() - lines.size() * lineHeight) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(textRect_.left(), top, textRect_.width(), lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        top += lineHeight;
    }
}

void CTaskbarNotifier::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit Clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace kestrova
