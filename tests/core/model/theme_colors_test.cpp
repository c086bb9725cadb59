/*
 * Checks the palette derived from a background and an effect colour, in light and dark variants,
 * against a minimum contrast. DeriveThemeColors returns surfaces that each have a text colour and
 * a top and bottom colour, plus link and placeholder colours. The tests run every built-in scheme
 * and a grid of custom colours through it and measure text against each surface with
 * ContrastRatio.
 */
#include "core/model/theme_colors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/color_scheme.h"
#include "core/model/contrast.h"
#include "core/model/subscription_model.h"

namespace kestrova {
namespace {

struct ColorPair {
    std::string name;
    std::uint32_t background;
    std::uint32_t effect;
};

// Every numbered scheme, then all 81 ordered pairs of nine custom colours, including each colour
// paired with itself and the black and white extremes.
std::vector<ColorPair> SchemesAndCustomColours() {
    std::vector<ColorPair> pairs;
    for (int number = 1; number <= kColorSchemeCount; ++number) {
        const ColorScheme scheme = ColorSchemeByNumber(number);
        pairs.push_back({scheme.Name, scheme.Background, scheme.Effect});
    }
    const std::uint32_t custom[] = {
        MakeRgb(0, 0, 0),       MakeRgb(255, 255, 255), MakeRgb(20, 30, 110),
        MakeRgb(128, 128, 128), MakeRgb(255, 255, 0),   MakeRgb(200, 0, 0),
        MakeRgb(0, 90, 0),      MakeRgb(119, 119, 119), MakeRgb(60, 60, 60),
    };
    for (const std::uint32_t background : custom) {
        for (const std::uint32_t effect : custom) {
            pairs.push_back({"custom " + std::to_string(background) + "/" + std::to_string(effect),
                             background, effect});
        }
    }
    return pairs;
}

// Text must reach kReadableContrast against both the top and the bottom colour, since either end
// may sit behind it.
void ExpectReadable(const ThemeSurface& surface, const std::string& where) {
    EXPECT_GE(ContrastRatio(surface.Text, surface.Top), kReadableContrast) << where << " top";
    EXPECT_GE(ContrastRatio(surface.Text, surface.Bottom), kReadableContrast) << where << " bottom";
}

TEST(ThemeColors, TextOnEveryThemedSurfaceReadsInEverySchemeAndCustomColour) {
    for (const bool dark : {false, true}) {
        for (const ColorPair& pair : SchemesAndCustomColours()) {
            const ThemeColors colors = DeriveThemeColors(pair.background, pair.effect, dark);
            const std::string name = pair.name + (dark ? " (dark)" : "");
            ExpectReadable(colors.Window, name + ": window and menus");
            ExpectReadable(colors.Base, name + ": tree and list");
            ExpectReadable(colors.Alternate, name + ": alternate rows");
            ExpectReadable(colors.Button, name + ": buttons");
            ExpectReadable(colors.Selection, name + ": selected rows");
            ExpectReadable(colors.ToolTip, name + ": tool tips");
            ExpectReadable(colors.Bars, name + ": menu bar, toolbar and status bar");
            ExpectReadable(colors.Caption, name + ": pane caption");
            ExpectReadable(colors.Hot, name + ": item under the mouse");
            ExpectReadable(colors.Pressed, name + ": pressed button");
            for (const std::uint32_t text : {colors.Link, colors.LinkVisited, colors.Placeholder}) {
                // Links and the placeholder are checked only against the top colour of the tree
                // and list base.
                EXPECT_GE(ContrastRatio(text, colors.Base.Top), kReadableContrast)
                    << name << ": links and placeholder";
            }
        }
    }
}

TEST(ThemeColors, SelectedRowsOfTheLowContrastSchemesNowRead) {
    // These four schemes drew selected rows white on a colour too light for it.
    for (const int number : {6, 7, 8, 9}) {
        const ColorScheme scheme = ColorSchemeByNumber(number);
        const ThemeColors colors = DeriveThemeColors(scheme.Background, scheme.Effect, false);
        EXPECT_GE(ContrastRatio(colors.Selection.Text, colors.Selection.Top), kReadableContrast)
            << scheme.Name;
        // The scheme's own colour stays: black or white reads on any flat colour.
        EXPECT_EQ(colors.Selection.Top, scheme.Effect) << scheme.Name;
    }
}

TEST(ThemeColors, FlatSurfacesKeepTheirColourWhateverItIs) {
    // Greys from 0 to 255 in steps of 5, each also set into two coloured series, used as the
    // effect colour on the default background.
    for (std::uint32_t grey = 0; grey <= 255; grey += 5) {
        for (const std::uint32_t colour :
             {MakeRgb(grey, grey, grey), MakeRgb(grey, 128, 0), MakeRgb(0, grey, 255)}) {
            const ThemeColors colors = DeriveThemeColors(MakeRgb(131, 175, 235), colour, false);
            // The selection keeps the effect colour exactly; only its text changes to reach the
            // contrast.
            EXPECT_EQ(colors.Selection.Top, colour) << grey;
            EXPECT_GE(ContrastRatio(colors.Selection.Text, colour), kReadableContrast) << grey;
        }
    }
}

TEST(ThemeColors, TheDarkVariantHasDarkPagesAndLightText) {
    const ThemeColors colors =
        DeriveThemeColors(kDefaultColorBackground, kDefaultColorEffect, true);
    // With the default colours, dark mode gives a near-black window and base with text near white.
    EXPECT_LT(RelativeLuminance(colors.Window.Top), 0.1);
    EXPECT_LT(RelativeLuminance(colors.Base.Top), 0.05);
    EXPECT_GT(RelativeLuminance(colors.Base.Text), 0.8);
    EXPECT_GT(RelativeLuminance(colors.Window.Text), 0.8);
}

TEST(Contrast, RatiosMatchTheKnownValues) {
    // Black on white is the top of the scale at 21, and any colour on itself gives 1.
    EXPECT_NEAR(ContrastRatio(MakeRgb(0, 0, 0), MakeRgb(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(MakeRgb(255, 255, 255), MakeRgb(255, 255, 255)), 1.0, 1e-9);
    // Mid grey 119 on white is the classic just-readable pair.
    EXPECT_NEAR(ContrastRatio(MakeRgb(119, 119, 119), MakeRgb(255, 255, 255)), 4.48, 0.01);
    // Half of 0 and 255 is 127.5, which MixColors rounds to 128.
    EXPECT_EQ(MixColors(MakeRgb(0, 0, 0), MakeRgb(255, 255, 255), 0.5), MakeRgb(128, 128, 128));
}

}  // namespace
}  // namespace kestrova
