/*
 * Turns the two stored theme colours into the program's whole look. Store values (0x00BBGGRR)
 * become QColors through ToQColor and go back through FromQColor. PaletteFor and StyleSheetFor
 * build every shade by mixing the background or effect colour towards white or black, so any pair
 * of colours yields a consistent set. The constructor switches the application to Fusion.
 * SetColors then records the raw values and pushes the palette, followed by the style sheet, onto
 * the running application.
 */
#include "gui/ui/office_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "core/model/subscription_model.h"

namespace kestrova {
namespace {

// `from` moved the share `towards` of the way to `to`.
QColor Mix(const QColor& from, const QColor& to, double towards) {
    // Moves each channel part of the way and rounds to nearest by adding 0.5 before truncating,
    // e.g. 100 towards 255 by 0.72 gives 100 + 111.6 + 0.5 = 212.1, so 212; with `towards` in 0..1
    // results stay in 0..255.
    const auto channel = [towards](int a, int b) {
        return static_cast<int>(a + (b - a) * towards + 0.5);
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// Black or white, whichever reads better on `color`.
QColor TextOn(const QColor& color) {
    // Weighted brightness with integer maths, e.g. (49,106,197) gives (14651 + 62222 + 22458) /
    // 1000 = 99, below 140, so white text.
    const int luminance = (299 * color.red() + 587 * color.green() + 114 * color.blue()) / 1000;
    return luminance >= 140 ? QColor(Qt::black) : QColor(Qt::white);
}

// "#rrggbb" form for the style sheet; any alpha is dropped.
QString Css(const QColor& color) {
    return color.name(QColor::HexRgb);
}

}  // namespace

// The result is opaque, since only the three channels are passed.
QColor ToQColor(std::uint32_t color) {
    return QColor(static_cast<int>(RedOf(color)), static_cast<int>(GreenOf(color)),
                  static_cast<int>(BlueOf(color)));
}

std::uint32_t FromQColor(const QColor& color) {
    // Converts HSV or other specs to RGB first, so red(), green() and blue() read real channels;
    // alpha is lost.
    const QColor rgb = color.toRgb();
    return MakeRgb(static_cast<std::uint32_t>(rgb.red()), static_cast<std::uint32_t>(rgb.green()),
                   static_cast<std::uint32_t>(rgb.blue()));
}

CColorizedThemeOffice2003::CColorizedThemeOffice2003() {
    // The colours must not depend on what the desktop's own style would make of them.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
        // QApplication takes ownership of the style; if Fusion cannot be created, the current
        // style stays.
        QApplication::setStyle(fusion);
    }
}

// Shades lighter than the background fill surfaces, and darker ones draw frames and shadows; the
// effect colour is used as is only for the selection.
QPalette CColorizedThemeOffice2003::PaletteFor(const QColor& background, const QColor& effect) {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor text(20, 20, 20);
    QPalette palette;
    // Setting a role without a group sets it for every group; the Disabled entries below then
    // override just that group.
    palette.setColor(QPalette::Window, Mix(background, white, 0.72));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::AlternateBase, Mix(background, white, 0.9));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, Mix(background, white, 0.55));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, white);
    palette.setColor(QPalette::Light, white);
    palette.setColor(QPalette::Midlight, Mix(background, white, 0.35));
    palette.setColor(QPalette::Mid, Mix(background, black, 0.25));
    palette.setColor(QPalette::Dark, Mix(background, black, 0.45));
    palette.setColor(QPalette::Shadow, Mix(background, black, 0.7));
    palette.setColor(QPalette::Highlight, effect);
    // Selected text is chosen black or white against the effect colour, so it stays readable
    // whatever the user picks.
    palette.setColor(QPalette::HighlightedText, TextOn(effect));
    palette.setColor(QPalette::Link, Mix(background, black, 0.55));
    palette.setColor(QPalette::LinkVisited, Mix(effect, black, 0.4));
    palette.setColor(QPalette::ToolTipBase, Mix(effect, white, 0.8));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, Mix(background, black, 0.5));

    // Starts from the same shade as Window (0.72 towards white) and darkens it, so disabled text
    // stays visible on the window background for any colour.
    const QColor disabledText = Mix(Mix(background, white, 0.72), black, 0.4);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, Mix(background, white, 0.85));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, Mix(background, black, 0.2));
    return palette;
}

// Only bars, menu items and dock titles are styled; the rest comes from the palette.
QString CColorizedThemeOffice2003::StyleSheetFor(const QColor& background, const QColor& effect) {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor barLight = Mix(background, white, 0.8);
    const QColor barDark = Mix(background, white, 0.25);
    const QColor barEdge = Mix(background, black, 0.35);
    const QColor hot = Mix(effect, white, 0.45);
    const QColor hotEdge = Mix(effect, black, 0.45);
    const QColor captionLight = Mix(background, white, 0.5);
    // The multi-argument arg fills %1 to %8 in one pass, so the same placeholder used in several
    // rules takes one colour everywhere.
    return QString(
               "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
               "stop:1 %2); border: none; border-bottom: 1px solid %3; spacing: 2px; "
               "padding: 2px; }"
               "QToolBar::separator { background: %3; width: 1px; margin: 4px 4px; }"
               "QToolBar QToolButton { border: 1px solid transparent; border-radius: 2px; "
               "padding: 2px; }"
               "QToolBar QToolButton:hover { background: %4; border-color: %5; }"
               "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: %6; "
               "border-color: %5; }"
               "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
               "stop:1 %2); border-bottom: 1px solid %3; }"
               "QMenuBar::item { background: transparent; padding: 3px 8px; }"
               "QMenuBar::item:selected { background: %4; border: 1px solid %5; }"
               "QMenuBar::item:pressed { background: %1; border: 1px solid %3; }"
               "QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, "
               "stop:1 %1); border-top: 1px solid %3; }"
               "QDockWidget::title { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
               "stop:0 %7, stop:1 %8); border-bottom: 1px solid %3; padding: 4px 6px; "
               "text-align: left; }")
        .arg(Css(barLight), Css(barDark), Css(barEdge), Css(hot), Css(hotEdge), Css(effect),
             Css(captionLight), Css(background));
}

// Stores the raw values before the application check, so Background() and Effect() report them
// even without a QApplication.
void CColorizedThemeOffice2003::SetColors(std::uint32_t background, std::uint32_t effect) {
    background_ = background;
    effect_ = effect;
    const QColor backgroundColor = ToQColor(background);
    const QColor effectColor = ToQColor(effect);
    // Null when no application exists or it is only a QCoreApplication; then nothing is painted.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) {
        return;
    }
    QApplication::setPalette(PaletteFor(backgroundColor, effectColor));
    // Set after the palette, so the bars' gradients are layered over the fresh palette.
    application->setStyleSheet(StyleSheetFor(backgroundColor, effectColor));
}

}  // namespace kestrova
