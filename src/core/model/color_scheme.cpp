/*
 * Converts an RGB colour to hue, saturation and lightness, shifts each of the three by a fraction
 * with Change, and converts the result back to RGB. ColorSchemeByNumber builds the ten ready-made
 * schemes from fixed colours; schemes 1 to 4 darken and desaturate their background through
 * AdjustColor, with the hue left as it is.
 */
#include "core/model/color_scheme.h"

#include <algorithm>
#include <stdexcept>

#include "core/model/subscription_model.h"

namespace kestrova {
namespace {

double Change(double value, double fraction) {
    if (fraction > 0) {
        return value + fraction * (1 - value);
    }
    if (fraction < 0) {
        return value * (1 + fraction);
    }
    return value;
}

// Gives one RGB channel from the HSL helpers m1 and m2 and a hue that is offset by up to a third.
// A single wrap is enough because the hue arrives within -1/3..4/3. Each branch is one piece of
// the piecewise-linear curve across the six sixths of the hue circle.
double HueToChannel(double m1, double m2, double hue) {
    if (hue < 0) {
        hue += 1;
    }
    if (hue > 1) {
        hue -= 1;
    }
    if (6 * hue < 1) {
        return m1 + (m2 - m1) * 6 * hue;
    }
    if (2 * hue < 1) {
        return m2;
    }
    if (3 * hue < 2) {
        return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
    }
    return m1;
}

// Clamps the value first, because the offset hues and the changed components can leave 0..1. The
// cast then truncates rather than rounds: 0.5 * 255 = 127.5 becomes 127.
std::uint32_t ToChannel(double value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0.0, 1.0) * 255);
}

}  // namespace

std::uint32_t AdjustColor(std::uint32_t color, double hueChange, double lightnessChange,
                          double saturationChange) {
    const double r = RedOf(color) / 255.0;
    const double g = GreenOf(color) / 255.0;
    const double b = BlueOf(color) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    double lightness = (max + min) / 2;
    double saturation = 0;
    double hue = 0;
    if (max != min) {
        const double delta = max - min;
        // The saturation formula differs on either side of mid lightness. Example: max 0.8 and min
        // 0.2 give lightness 0.5, which takes the second formula: 0.6 / (2 - 1.0) = 0.6.
        saturation = lightness < 0.5 ? delta / (max + min) : delta / (2 - max - min);
        // Red as the maximum can give a negative raw hue, which the step after the division by 6
        // moves into 0..1. The middle branch is reached only when blue is the maximum.
        if (r == max) {
            hue = (g - b) / delta;
        } else if (g != max) {
            hue = (r - g) / delta + 4;
        } else {
            hue = (b - r) / delta + 2;
        }
        hue /= 6;
        if (hue < 0) {
            hue += 1;
        }
    }
    hue = Change(hue, hueChange);
    lightness = Change(lightness, lightnessChange);
    saturation = Change(saturation, saturationChange);

    // With no saturation the colour is grey and hue plays no part. Example: lightness 0.5 gives
    // grey 127.
    if (saturation == 0) {
        const std::uint32_t grey = ToChannel(lightness);
        return MakeRgb(grey, grey, grey);
    }
    const double m2 = lightness <= 0.5 ? lightness * (1 + saturation)
                                       : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    return MakeRgb(ToChannel(HueToChannel(m1, m2, hue + 1.0 / 3)),
                   ToChannel(HueToChannel(m1, m2, hue)),
                   ToChannel(HueToChannel(m1, m2, hue - 1.0 / 3)));
}

ColorScheme ColorSchemeByNumber(int number) {
    switch (number) {
        case 1:
            return {"Luna Blau", AdjustColor(MakeRgb(151, 190, 244), 0, -0.07, -0.10),
                    MakeRgb(255, 200, 91)};
        case 2:
            return {"Luna Olive", AdjustColor(MakeRgb(207, 215, 180), 0, -0.07, -0.10),
                    MakeRgb(242, 195, 115)};
        case 3:
            return {"Luna Silber", AdjustColor(MakeRgb(188, 189, 207), 0, -0.07, -0.10),
                    MakeRgb(255, 200, 91)};
        case 4:
            return {"Visual Studio 2005", AdjustColor(MakeRgb(225, 225, 210), 0, -0.05, -0.05),
                    MakeRgb(49, 106, 197)};
        case 5:
            return {"Kürbis", MakeRgb(248, 219, 148), MakeRgb(147, 32, 205)};
        case 6:
            return {"Rose", MakeRgb(202, 166, 179), MakeRgb(164, 118, 143)};
        case 7:
            return {"Aubergine", MakeRgb(128, 175, 164), MakeRgb(114, 144, 150)};
        case 8:
            return {"Regnerischer Tag", MakeRgb(131, 163, 191), MakeRgb(101, 135, 174)};
        case 9:
            return {"Fichten", MakeRgb(147, 192, 149), MakeRgb(89, 165, 102)};
        case 10:
            return {"Flieder", MakeRgb(146, 139, 197), MakeRgb(112, 109, 177)};
        // Any number outside 1 to 10 throws std::out_of_range, so callers must keep within
        // kColorSchemeCount.
        default:
            throw std::out_of_range("colour schemes are numbered 1 to 10");
    }
}

}  // namespace kestrova
