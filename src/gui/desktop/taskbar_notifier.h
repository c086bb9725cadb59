#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace kestrova {

// The small skinned window that rises from the bottom-right corner of the primary screen's work
// area, stays for a while and sinks back: how the program tells about new articles while its
// main window is hidden in the notification area. It never takes the focus.
class CTaskbarNotifier : public QWidget {
    Q_OBJECT

  public:
    enum State { Idle = 0, Appearing = 1, Waiting = 2, Disappearing = 3 };

    // Font style bits of SetTextFont.
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    static constexpr int kUnderline = 4;

    explicit CTaskbarNotifier(QWidget* owner = nullptr);

    // The background picture; its size is the popup's size. Pure-white pixels are see-through.
    // False, and no skin, for an empty picture.
    bool SetSkin(const QImage& skin);
    // The font, its size in tenths of a point and its style bits.
    void SetTextFont(const QString& face, int tenthsOfPoint, int style);
    void SetTextColor(const QColor& color);
    // Where the text goes, in popup coordinates. SetSkin resets it to the whole picture.
    void SetTextRect(const QRect& rect);

    // Shows `text`, or puts it into the popup already on screen. The popup rises in `showMs`,
    // stays for `stayMs` and sinks back in `hideMs`. The flags are accepted and not used.
    void Show(const QString& text, int flag1, int showMs, int stayMs, int hideMs, int flag2);
    // Takes the popup off the screen at once and makes it idle.
    void Hide();

    State AnimState() const { return state_; }
    int VisibleHeight() const { return visibleHeight_; }
    int SkinWidth() const { return skin_.width(); }
    int SkinHeight() const { return skin_.height(); }
    const QImage& Skin() const { return skin_; }
    QRect TextRect() const { return textRect_; }
    QColor TextColor() const { return textColor_; }
    QFont TextFont() const { return font_; }
    QString Caption() const { return caption_; }

  signals:
    // The popup was clicked with the left button. It goes on with its cycle all the same.
    void Clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void AppearStep();
    void WaitOver();
    void DisappearStep();
    // Puts the popup at its current height, its bottom edge on the work area's bottom line.
    void Place();

    static constexpr int kIncrement = 2;  // pixels per animation step

    QImage skin_;
    QPixmap skinPixmap_;
    QRect textRect_;
    QFont font_;
    QColor textColor_{133, 146, 181};
    QString caption_;
    State state_ = Idle;
    int timeToStay_ = 0;
    int posX_ = 0;
    int bottomY_ = 0;
    int visibleHeight_ = 0;
    QTimer appearTimer_;
    QTimer stayTimer_;
    QTimer disappearTimer_;
};

// The lines `text` is drawn in when word-wrapped into `box`: as many as fit, and an ellipsis at
// the end when the text does not fit.
QStringList WrappedLinesWithEllipsis(const QString& text, const QFont& font, const QSize& box);

}  // namespace kestrova
