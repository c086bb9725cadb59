#include "core/model/theme_colors.h"

#include "core/model/contrast.h"
#include "core/model/subscription_model.h"

namespace kestrova {
namespace {

constexpr std::uint32_t kWhite = MakeRgb(255, 255, 255);
constexpr std::uint32_t kBlack = MakeRgb(0, 0, 0);
// Black and white: every colour reads with one of them at 4.58:1 or more, so a flat surface
// keeps its colour and only the ends of a gradient may have to move.
constexpr std::uint32_t kDarkText = MakeRgb(0, 0, 0);
constexpr std::uint32_t kLightText = MakeRgb(255, 255, 255);
constexpr std::uint32_t kDarkPage = MakeRgb(30, 30, 32);

ThemeSurface Surface(std::uint32_t top, std::uint32_t bottom) {
    ThemeSurface surface;
    surface.Text = BetterTextColor({top, bottom}, kDarkText, kLightText);
    const std::uint32_t away = surface.Text == kDarkText ? kWhite : kBlack;
    surface.Top = ReadableBackground(top, surface.Text, away);
    surface.Bottom = ReadableBackground(bottom, surface.Text, away);
    return surface;
}

ThemeSurface Surface(std::uint32_t flat) {
    return Surface(flat, flat);
}

// A text colour moved towards the base's own text until it reads on the base.
std::uint32_t ReadableOn(std::uint32_t color, const ThemeSurface& base) {
    for (int step = 0; step <= 20; ++step) {
        const std::uint32_t candidate = MixColors(color, base.Text, step / 20.0);
        if (ContrastRatio(candidate, base.Top) >= kReadableContrast &&
            ContrastRatio(candidate, base.Bottom) >= kReadableContrast) {
            return candidate;
        }
    }
    return base.Text;
}

}  // namespace

ThemeColors DeriveThemeColors(std::uint32_t background, std::uint32_t effect, bool dark) {
    // The page colour the tints are mixed into: white, or near-black for the dark variant.
    const std::uint32_t page = dark ? kDarkPage : kWhite;
    const std::uint32_t deep = kBlack;
    ThemeColors colors;
    colors.Window = Surface(MixColors(background, page, dark ? 0.85 : 0.72));
    colors.Base = Surface(dark ? MixColors(page, kBlack, 0.2) : page);
    colors.Alternate = Surface(MixColors(background, colors.Base.Top, dark ? 0.92 : 0.9));
    colors.Button = Surface(MixColors(background, page, dark ? 0.75 : 0.55));
    colors.Selection = Surface(effect);
    colors.ToolTip = Surface(MixColors(effect, page, 0.8));
    colors.Bars = Surface(MixColors(background, page, dark ? 0.85 : 0.8),
                          MixColors(background, page, dark ? 0.7 : 0.25));
    colors.Caption = Surface(MixColors(background, page, dark ? 0.75 : 0.5),
                             dark ? MixColors(background, page, 0.6) : background);
    colors.Hot = Surface(MixColors(effect, page, 0.45));
    colors.Pressed = Surface(effect);
    colors.Link = ReadableOn(MixColors(background, dark ? kWhite : deep, 0.55), colors.Base);
    colors.LinkVisited = ReadableOn(MixColors(effect, dark ? kWhite : deep, 0.4), colors.Base);
    colors.Placeholder = ReadableOn(MixColors(background, dark ? kWhite : deep, 0.5), colors.Base);
    colors.BarEdge = MixColors(background, dark ? page : deep, 0.35);
    colors.HotEdge = MixColors(effect, deep, 0.45);
    colors.Light = dark ? MixColors(background, page, 0.5) : kWhite;
    colors.Midlight = MixColors(background, page, 0.35);
    colors.Mid = MixColors(background, deep, 0.25);
    colors.Dark = MixColors(background, deep, 0.45);
    colors.Shadow = MixColors(background, deep, 0.7);
    colors.DisabledText = MixColors(colors.Window.Top, colors.Window.Text, 0.4);
    colors.DisabledBase = MixColors(background, page, 0.85);
    colors.DisabledSelection = MixColors(background, deep, 0.2);
    return colors;
}

}  // namespace kestrova
