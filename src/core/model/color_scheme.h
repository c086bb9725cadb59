#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// Changes a colour (0x00BBGGRR) in hue, lightness and saturation. Each change is a fraction
// between -1 and 1: a positive one moves the component that share of the way towards 1, a
// negative one scales it down by that share.
std::uint32_t AdjustColor(std::uint32_t color, double hue, double lightness, double saturation);

struct ColorScheme {
    std::string Name;
    std::uint32_t Background;  // 0x00BBGGRR
    std::uint32_t Effect;
};

inline constexpr int kColorSchemeCount = 10;

// The ready-made schemes of the design page, numbered 1 to 10 in the order shown.
ColorScheme ColorSchemeByNumber(int number);

}  // namespace kestrova
