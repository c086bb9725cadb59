#pragma once

#include <cstdint>
#include <initializer_list>

namespace kestrova {

// Colour arithmetic for readable text, on 0x00BBGGRR colours as the store keeps them.

// The relative luminance of a colour, 0 (black) to 1 (white), as the sRGB definition has it.
double RelativeLuminance(std::uint32_t color);

// How far apart two colours are for reading: 1 (the same) to 21 (black on white). Text
// reads comfortably from 4.5 on.
double ContrastRatio(std::uint32_t first, std::uint32_t second);

inline constexpr double kReadableContrast = 4.5;

// `from` moved the share `towards` (0 to 1) of the way to `to`.
std::uint32_t MixColors(std::uint32_t from, std::uint32_t to, double towards);

// Of `dark` and `light`, the text colour whose worst contrast on the given backgrounds is
// higher: a gradient counts with both of its ends.
std::uint32_t BetterTextColor(std::initializer_list<std::uint32_t> backgrounds, std::uint32_t dark,
                              std::uint32_t light);

// `background` moved just far enough towards `away` (the colour opposite the text) for
// `text` to read on it.
std::uint32_t ReadableBackground(std::uint32_t background, std::uint32_t text, std::uint32_t away);

}  // namespace kestrova
