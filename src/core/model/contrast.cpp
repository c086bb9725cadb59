/*
 * Measures and repairs text contrast: channels are linearised, weighted into a luminance, and two
 * luminances give a ratio from 1 to 21. MixColors blends channel by channel. ReadableBackground
 * tries the background moved towards away in twentieths and keeps the first step that reaches
 * kReadableContrast.
 */
#include "core/model/contrast.h"

#include <algorithm>
#include <cmath>

#include "core/model/subscription_model.h"

namespace kestrova {
namespace {

double LinearChannel(std::uint32_t channel) {
    const double value = channel / 255.0;
    // This is the sRGB curve, linear near black and a power curve above, mapping 0 to 0 and 255 to
    // 1.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double WorstContrast(std::initializer_list<std::uint32_t> backgrounds, std::uint32_t text) {
    // 21 is the highest ratio possible, so an empty list of backgrounds gives 21.
    double worst = 21;
    for (const std::uint32_t background : backgrounds) {
        worst = std::min(worst, ContrastRatio(background, text));
    }
    return worst;
}

}  // namespace

double RelativeLuminance(std::uint32_t color) {
    return 0.2126 * LinearChannel(RedOf(color)) + 0.7152 * LinearChannel(GreenOf(color)) +
           0.0722 * LinearChannel(BlueOf(color));
}

double ContrastRatio(std::uint32_t first, std::uint32_t second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // Black and white give 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::uint32_t MixColors(std::uint32_t from, std::uint32_t to, double towards) {
    const auto channel = [towards](std::uint32_t a, std::uint32_t b) {
        // The added 0.5 rounds to nearest: 0 towards 255 at 0.5 gives 127.5 + 0.5 = 128.
        const double mixed = a + (static_cast<double>(b) - a) * towards + 0.5;
        return static_cast<std::uint32_t>(std::clamp(mixed, 0.0, 255.0));
    };
    return MakeRgb(channel(RedOf(from), RedOf(to)), channel(GreenOf(from), GreenOf(to)),
                   channel(BlueOf(from), BlueOf(to)));
}

std::uint32_t BetterTextColor(std::initializer_list<std::uint32_t> backgrounds, std::uint32_t dark,
                              std::uint32_t light) {
    // Ties go to dark.
    return WorstContrast(backgrounds, dark) >= WorstContrast(backgrounds, light) ? dark : light;
}

std::uint32_t ReadableBackground(std::uint32_t background, std::uint32_t text, std::uint32_t away) {
    // Small steps keep as much of the scheme's colour as reading allows; `away` itself is
    // always far enough from any text colour the themes use.
    for (int step = 0; step <= 20; ++step) {
        // Step 0 is the background itself, and step 20 is away exactly, since b + 0.5 truncates to
        // b.
        const std::uint32_t candidate = MixColors(background, away, step / 20.0);
        if (ContrastRatio(candidate, text) >= kReadableContrast) {
            return candidate;
        }
    }
    return away;
}

}  // namespace kestrova
