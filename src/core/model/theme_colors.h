#pragma once

#include <cstdint>

namespace kestrova {

// One surface the theme paints, with a vertical gradient from `Top` to `Bottom` (the same
// colour for a flat one) and the text colour that reads on every part of it.
struct ThemeSurface {
    std::uint32_t Top = 0;
    std::uint32_t Bottom = 0;
    std::uint32_t Text = 0;
};

// Every colour of the program's look, derived from the two theme colours (0x00BBGGRR). The
// text colour of each surface is chosen by contrast and the surface is moved, where needed,
// until its text has a contrast of at least 4.5:1 at both ends of its gradient.
struct ThemeColors {
    ThemeSurface Window;     // dialogs, pages, menus
    ThemeSurface Base;       // the tree, the list, text fields
    ThemeSurface Alternate;  // every other row
    ThemeSurface Button;
    ThemeSurface Selection;  // selected rows and the menu item under the mouse
    ThemeSurface ToolTip;
    ThemeSurface Bars;       // menu bar, toolbar, status bar
    ThemeSurface Caption;    // the navigation pane's caption
    ThemeSurface Hot;        // a bar button or menu title under the mouse
    ThemeSurface Pressed;    // a pressed or checked bar button
    std::uint32_t Link = 0;  // on Base
    std::uint32_t LinkVisited = 0;
    std::uint32_t Placeholder = 0;  // on Base
    std::uint32_t BarEdge = 0;
    std::uint32_t HotEdge = 0;
    std::uint32_t Light = 0;
    std::uint32_t Midlight = 0;
    std::uint32_t Mid = 0;
    std::uint32_t Dark = 0;
    std::uint32_t Shadow = 0;
    std::uint32_t DisabledText = 0;
    std::uint32_t DisabledBase = 0;
    std::uint32_t DisabledSelection = 0;
};

// `dark` gives the dark variant: the same tints over a near-black page instead of white.
ThemeColors DeriveThemeColors(std::uint32_t background, std::uint32_t effect, bool dark);

}  // namespace kestrova
