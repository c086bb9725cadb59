/*
 * Converts between the store's packed colours and Qt colours, and recolours the whole application
 * from two of them. ColorsFor decides between the light and dark variants and derives a full
 * ThemeColors set. PaletteFor maps that set onto palette roles, and StyleSheetFor writes gradient
 * rules for the toolbars, menu bar, status bar and dock titles. SetColors ties these together: it
 * records the two colours, then replaces the application-wide palette and style sheet. The
 * constructor samples the desktop palette before it installs the Fusion-based style, and ColorsFor
 * keeps using that sample for the life of the object.
 */
#include "gui/theme/office_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "core/model/contrast.h"
#include "core/model/subscription_model.h"
#include "gui/widgets/flat_selection_style.h"

namespace kestrova {
namespace {

// Background colours darker than this (a dark blue, black) give the dark look.
constexpr double kDarkLuminance = 0.08;

// Formats a stored colour as "#rrggbb" for style sheet text. HexRgb leaves out alpha, so red 255,
// green 128, blue 0 becomes "#ff8000".
QString Css(std::uint32_t color) {
    return ToQColor(color).name(QColor::HexRgb);
}

// The background role takes the surface's Top colour and its paired text role takes the surface's
// Text colour. A surface's Bottom colour is not used for palette roles.
void SetSurface(QPalette& palette, QPalette::ColorRole back, QPalette::ColorRole text,
                const ThemeSurface& surface) {
    palette.setColor(back, ToQColor(surface.Top));
    palette.setColor(text, ToQColor(surface.Text));
}

}  // namespace

// The channels are unpacked through RedOf, GreenOf and BlueOf, so the packed byte order is handled
// there. The three-int QColor constructor gives an opaque colour.
QColor ToQColor(std::uint32_t color) {
    return QColor(static_cast<int>(RedOf(color)), static_cast<int>(GreenOf(color)),
                  static_cast<int>(BlueOf(color)));
}

// toRgb first converts a colour held in another spec, such as HSV, so that red(), green() and
// blue() read meaningful values. Alpha is dropped, so a round trip through ToQColor loses any
// transparency.
std::uint32_t FromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return MakeRgb(static_cast<std::uint32_t>(rgb.red()), static_cast<std::uint32_t>(rgb.green()),
                   static_cast<std::uint32_t>(rgb.blue()));
}

// The desktop counts as dark when its window colour's lightness is below 128, the lower half of
// Qt's 0-255 range. This is read in the initializer, before the body installs the new style. If
// Fusion cannot be created, the current style stays and nothing is reported. QApplication takes
// ownership of the style it is given.
CColorizedThemeOffice2003::CColorizedThemeOffice2003()
    : desktopDark_(QApplication::palette().color(QPalette::Window).lightness() < 128) {
    // The colours must not depend on what the desktop's own style would make of them.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(new CFlatSelectionStyle(fusion));
    }
}

// Starts from a default QPalette. The two-argument setColor writes the role for every colour
// group, Disabled included. The Disabled overrides at the end must therefore come after those
// calls, or they would be overwritten.
QPalette CColorizedThemeOffice2003::PaletteFor(const ThemeColors& colors) {
    QPalette palette;
    SetSurface(palette, QPalette::Window, QPalette::WindowText, colors.Window);
    SetSurface(palette, QPalette::Base, QPalette::Text, colors.Base);
    palette.setColor(QPalette::AlternateBase, ToQColor(colors.Alternate.Top));
    SetSurface(palette, QPalette::Button, QPalette::ButtonText, colors.Button);
    SetSurface(palette, QPalette::Highlight, QPalette::HighlightedText, colors.Selection);
    SetSurface(palette, QPalette::ToolTipBase, QPalette::ToolTipText, colors.ToolTip);
    // BrightText and Light share one colour.
    palette.setColor(QPalette::BrightText, ToQColor(colors.Light));
    palette.setColor(QPalette::Light, ToQColor(colors.Light));
    palette.setColor(QPalette::Midlight, ToQColor(colors.Midlight));
    palette.setColor(QPalette::Mid, ToQColor(colors.Mid));
    palette.setColor(QPalette::Dark, ToQColor(colors.Dark));
    palette.setColor(QPalette::Shadow, ToQColor(colors.Shadow));
    palette.setColor(QPalette::Link, ToQColor(colors.Link));
    palette.setColor(QPalette::LinkVisited, ToQColor(colors.LinkVisited));
    palette.setColor(QPalette::PlaceholderText, ToQColor(colors.Placeholder));
    // Disabled window, base and button text all share one colour. Disabled roles not named here
    // keep the values set above.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, ToQColor(colors.DisabledText));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, ToQColor(colors.DisabledBase));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, ToQColor(colors.DisabledSelection));
    return palette;
}

// One vertical gradient template is filled three times. bars runs Top to Bottom for the toolbar
// and menu bar. barsUp reverses it for the status bar. caption colours dock titles.
QString CColorizedThemeOffice2003::StyleSheetFor(const ThemeColors& colors) {
    const QString gradient = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)";
    const QString bars = gradient.arg(Css(colors.Bars.Top), Css(colors.Bars.Bottom));
    const QString barsUp = gradient.arg(Css(colors.Bars.Bottom), Css(colors.Bars.Top));
    const QString caption = gradient.arg(Css(colors.Caption.Top), Css(colors.Caption.Bottom));
    // The first arg call replaces the lowest placeholders, %1 to %9, with its nine values, leaving
    // %10 and %11. The second call then fills those as the lowest remaining placeholders.
    return QString(
               "QToolBar { background: %1; color: %4; border: none; border-bottom: 1px solid %3; "
               "spacing: 2px; padding: 2px; }"
               "QToolBar::separator { background: %3; width: 1px; margin: 4px 4px; }"
               "QToolBar QToolButton { color: %4; border: 1px solid transparent; "
               "border-radius: 2px; padding: 2px; }"
               "QToolBar QToolButton:hover { background: %5; color: %6; border-color: %7; }"
               "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: %8; "
               "color: %9; border-color: %7; }"
               "QMenuBar { background: %1; color: %4; border-bottom: 1px solid %3; }"
               "QMenuBar::item { background: transparent; color: %4; padding: 3px 8px; }"
               "QMenuBar::item:selected { background: %5; color: %6; border: 1px solid %7; }"
               "QMenuBar::item:pressed { background: %8; color: %9; border: 1px solid %3; }"
               "QStatusBar { background: %2; color: %4; border-top: 1px solid %3; }"
               "QStatusBar QLabel { color: %4; }"
               "QDockWidget { color: %10; }"
               "QDockWidget::title { background: %11; border-bottom: 1px solid %3; "
               "padding: 4px 6px; text-align: left; }")
        .arg(bars, barsUp, Css(colors.BarEdge), Css(colors.Bars.Text), Css(colors.Hot.Top),
             Css(colors.Hot.Text), Css(colors.HotEdge), Css(colors.Pressed.Top),
             Css(colors.Pressed.Text))
        .arg(Css(colors.Caption.Text), caption);
}

ThemeColors CColorizedThemeOffice2003::ColorsFor(std::uint32_t background,
                                                 std::uint32_t effect) const {
    // A user who never picked colours gets the desktop's dark look when the desktop has one;
    // a dark background colour of the user's own asks for the dark look too.
    const bool untouched = background == kDefaultColorBackground && effect == kDefaultColorEffect;
    // Example: on a dark desktop with both colours still at their defaults, dark is true. Once
    // either colour is changed, only the background decides: a relative luminance of 0.05 gives
    // the dark variant, 0.2 the light one.
    const bool dark = (desktopDark_ && untouched) || RelativeLuminance(background) < kDarkLuminance;
    return DeriveThemeColors(background, effect, dark);
}

void CColorizedThemeOffice2003::SetColors(std::uint32_t background, std::uint32_t effect) {
    // The colours are recorded before the application check, so Background() and Effect() report
    // them even when the instance is not a QApplication and nothing gets recoloured.
    background_ = background;
    effect_ = effect;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) {
        return;
    }
    const ThemeColors colors = ColorsFor(background, effect);
    // Setting the palette and style sheet application-wide reaches every existing and later
    // widget. The style sheet only restyles the bars, so all other widgets take their colours from
    // this palette.
    QApplication::setPalette(PaletteFor(colors));
    application->setStyleSheet(StyleSheetFor(colors));
}

}  // namespace kestrova
