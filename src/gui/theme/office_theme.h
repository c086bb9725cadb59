#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstdint>

#include "core/model/theme_colors.h"

namespace kestrova {

// Colours cross into Qt here: the store keeps them as 0x00BBGGRR.
QColor ToQColor(std::uint32_t color);
std::uint32_t FromQColor(const QColor& color);

// The look of the whole program, derived from two colours: the background colour tints bars,
// pages and frames, the effect colour marks selections and items under the mouse. Every text
// colour is chosen by contrast with the surface it is drawn on. It uses
// the Fusion style with a palette made from the two colours, and a style sheet only for the
// bars, whose gradients a palette cannot express.
class CColorizedThemeOffice2003 {
  public:
    CColorizedThemeOffice2003();

    // Recolours every window of the program at once.
    void SetColors(std::uint32_t background, std::uint32_t effect);

    std::uint32_t Background() const { return background_; }
    std::uint32_t Effect() const { return effect_; }

    // The colours SetColors uses: the dark variant for a dark background colour, and when
    // the colours are the untouched defaults and the desktop's own palette is dark.
    ThemeColors ColorsFor(std::uint32_t background, std::uint32_t effect) const;
    bool DesktopDark() const { return desktopDark_; }

    static QPalette PaletteFor(const ThemeColors& colors);
    static QString StyleSheetFor(const ThemeColors& colors);

  private:
    bool desktopDark_ = false;
    std::uint32_t background_ = 0;
    std::uint32_t effect_ = 0;
};

}  // namespace kestrova
