#include "core/model/color_scheme.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/model/subscription_model.h"

namespace kestrova {
namespace {

TEST(ColorScheme, TheTenSchemesGiveTheirColours) {
    struct Case {
        int number;
        const char* name;
        std::uint32_t background;
        std::uint32_t effect;
    };
    // Schemes 1 to 4 derive their background through the colour adjustment.
    const Case cases[] = {
        {1, "Luna Blau", MakeRgb(131, 175, 235), MakeRgb(255, 200, 91)},
        {2, "Luna Olive", MakeRgb(194, 203, 164), MakeRgb(242, 195, 115)},
        {3, "Luna Silber", MakeRgb(173, 174, 194), MakeRgb(255, 200, 91)},
        {4, "Visual Studio 2005", MakeRgb(215, 215, 197), MakeRgb(49, 106, 197)},
        {5, "K\xc3\xbcrbis", MakeRgb(248, 219, 148), MakeRgb(147, 32, 205)},
        {6, "Rose", MakeRgb(202, 166, 179), MakeRgb(164, 118, 143)},
        {7, "Aubergine", MakeRgb(128, 175, 164), MakeRgb(114, 144, 150)},
        {8, "Regnerischer Tag", MakeRgb(131, 163, 191), MakeRgb(101, 135, 174)},
        {9, "Fichten", MakeRgb(147, 192, 149), MakeRgb(89, 165, 102)},
        {10, "Flieder", MakeRgb(146, 139, 197), MakeRgb(112, 109, 177)},
    };
    for (const Case& c : cases) {
        const ColorScheme scheme = ColorSchemeByNumber(c.number);
        EXPECT_EQ(scheme.Name, c.name);
        EXPECT_EQ(scheme.Background, c.background)
            << c.number << ": " << RedOf(scheme.Background) << ", " << GreenOf(scheme.Background)
            << ", " << BlueOf(scheme.Background);
        EXPECT_EQ(scheme.Effect, c.effect) << c.number;
    }
    // The first scheme is what a fresh store starts with.
    EXPECT_EQ(ColorSchemeByNumber(1).Background, kDefaultColorBackground);
    EXPECT_EQ(ColorSchemeByNumber(1).Effect, kDefaultColorEffect);
    EXPECT_THROW(ColorSchemeByNumber(0), std::out_of_range);
    EXPECT_THROW(ColorSchemeByNumber(11), std::out_of_range);
}

// Channels are cut, not rounded, on the way back, so a channel may come out one lower.
void ExpectNear(std::uint32_t actual, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    EXPECT_NEAR(static_cast<int>(RedOf(actual)), static_cast<int>(r), 1);
    EXPECT_NEAR(static_cast<int>(GreenOf(actual)), static_cast<int>(g), 1);
    EXPECT_NEAR(static_cast<int>(BlueOf(actual)), static_cast<int>(b), 1);
}

TEST(AdjustColor, MovesComponentsTowardsTheirEnds) {
    const std::uint32_t blue = MakeRgb(151, 190, 244);
    ExpectNear(AdjustColor(blue, 0, 0, 0), 151, 190, 244);     // no change
    ExpectNear(AdjustColor(blue, 0, 1, 0), 255, 255, 255);     // full lightness: white
    EXPECT_EQ(AdjustColor(blue, 0, -1, 0), MakeRgb(0, 0, 0));  // no lightness: black
    const std::uint32_t grey = AdjustColor(blue, 0, 0, -1);    // no saturation: grey
    EXPECT_EQ(RedOf(grey), GreenOf(grey));
    EXPECT_EQ(GreenOf(grey), BlueOf(grey));
    ExpectNear(AdjustColor(MakeRgb(255, 0, 0), 0.5, 0, 0), 0, 255, 255);  // red turns cyan
    ExpectNear(AdjustColor(MakeRgb(0, 0, 255), 0, 0, 0), 0, 0, 255);      // blue is the maximum
    ExpectNear(AdjustColor(MakeRgb(0, 255, 0), 0, 0, 0), 0, 255, 0);      // green is the maximum
}

}  // namespace
}  // namespace kestrova
