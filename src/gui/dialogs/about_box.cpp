/*
 * Builds the fixed-size about dialog out of absolutely placed children: a painted gradient header,
 * the program icon, the title, maker, version and notice lines, and web and e-mail links built
 * from a MakerSite. The dialog's size follows the font, while the children sit at fixed pixel
 * offsets from the top and 13 pixels in from the right edge. The links open through the desktop's
 * handler, and the OK button accepts the dialog.
 */
#include "gui/dialogs/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include "gui/desktop/tray_icons.h"
#include "gui/widgets/dialog_layout.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

constexpr int kHeaderHeight = 60;

// A link whose visible text and address are both made safe for the label's rich text.
QString LinkHtml(const QString& address, const QString& text) {
    // QUrl percent-encodes the address before it is HTML-escaped, and the text is only escaped. A
    // quote or '<' in either therefore stays literal instead of closing the attribute or starting
    // a tag.
    return QString("<a href=\"%1\">%2</a>")
        .arg(QUrl(address).toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

QLabel* PlaceLabel(QWidget* parent, const QString& text, int left, int top, int right, int bottom) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, right - left, bottom - top);
    // Plain text keeps any markup in translations or site data from being interpreted.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* PlaceLink(QWidget* parent, const QString& address, const QString& text,
                  const QString& tooltip, int left, int top, int right, int bottom) {
    auto* link = new QLabel(LinkHtml(address, text), parent);
    link->setGeometry(left, top, right - left, bottom - top);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this set, a click opens the address through QDesktopServices::openUrl instead of
    // emitting linkActivated.
    link->setOpenExternalLinks(true);
    link->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    link->setToolTip(tooltip);
    return link;
}

}  // namespace

QPixmap CAboutBox::HeaderPicture(int width) {
    QPixmap picture(width, kHeaderHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width, kHeaderHeight);
    sky.setColorAt(0, QColor(28, 58, 110));
    sky.setColorAt(1, QColor(70, 126, 196));
    painter.fillRect(picture.rect(), sky);
    // Faint waves of a feed's signal behind the name.
    painter.setPen(QPen(QColor(255, 255, 255, 40), 6));
    for (int i = 0; i < 4; ++i) {
        // The radii are 40, 68, 96 and 124 around a centre 10 pixels below the header, so only the
        // upper arcs reach the picture.
        const int r = 40 + i * 28;
        painter.drawEllipse(QPoint(width - 30, kHeaderHeight + 10), r, r);
    }
    painter.drawPixmap(14, 12, ProgramIcon().pixmap(36, 36));
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(60, 0, width - 70, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     Text(11001, "Kestrova"));
    return picture;
}

CAboutBox::CAboutBox(const std::string& version, const MakerSite& site, QWidget* parent)
    : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle(Text(15003, "Über") + " " + Text(11003, "Kestrova RSS Reader"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The classic 225 x 145 dialog units, in this font's pixels.
    const int w = HorizontalUnits(this, 225);
    // Eight dialog units per font height: a 16-pixel font gives 16 * 145 / 8 = 290.
    const int h = fontMetrics().height() * 145 / 8;
    // The floor of 236 keeps the OK button, whose top is H - 37, at or below the e-mail row that
    // ends at 199: 236 - 37 = 199.
    setFixedSize(w, std::max(h, 236));
    // Read back after setFixedSize, so all the geometry that follows uses the size actually set.
    const int W = width();
    const int H = height();

    auto* header = new QLabel(this);
    header->setPixmap(HeaderPicture(W));
    header->setGeometry(0, 0, W, kHeaderHeight);
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setGeometry(13, 73, 32, 32);

    QLabel* title = PlaceLabel(this, Text(11003, "Kestrova RSS Reader"), 58, 73, W - 13, 91);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    PlaceLabel(this, Text(11006, "Torvanel Software Solutions"), 58, 91, W - 13, 113);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(58, 113, W - 13 - 58, 10);
    versionLine_ = PlaceLabel(this, Text(11001, "Kestrova") + " v." + ToQString(version), 58, 123,
                              W - 13, 143);
    PlaceLabel(this, ToQString(MakerNoticeText(site)), 58, 143, W - 13, 163);
    PlaceLabel(this, "Web:", 58, 163, 113, 181);
    const QString web = ToQString(MakerHostText(site));
    webLink_ = PlaceLink(this, "http://" + web, web, Text(15001, "Erfahren Sie mehr über Kestrova"),
                         113, 158, W - 13, 181);
    PlaceLabel(this, "E-mail:", 58, 181, 113, 199);
    const QString email = ToQString(MakerEmailText(site));
    emailLink_ = PlaceLink(this, "mailto:" + email, email,
                           Text(15002, "Fragen Sie unseren Support"), 113, 176, W - 13, 199);

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    // The button ends at W - 13, the right margin of the labels above it.
    ok->setGeometry(W - 93, H - 37, 80, 24);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace kestrova
