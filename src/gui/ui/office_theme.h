#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstdint>

namespace kestrova {

// Colours cross into Qt here: the store keeps them as 0x00BBGGRR.
QColor ToQColor(std::uint32_t color);
std::uint32_t FromQColor(const QColor& color);

// The look of the whole program, derived from two colours: the background colour tints bars,
// pages and frames, the effect colour marks selections and items under the mouse. It uses
// the Fusion style with a palette made from the two colours, and a style sheet only for the
// bars, whose gradients a palette cannot express.
class CColorizedThemeOffice2003 {
  public:
    CColorizedThemeOffice2003();

    // Recolours every window of the program at once.
    void SetColors(std::uint32_t background, std::uint32_t effect);

    std::uint32_t Background() const { return background_; }
    std::uint32_t Effect() const { return effect_; }

    static QPalette PaletteFor(const QColor& background, const QColor& effect);
    static QString StyleSheetFor(const QColor& background, const QColor& effect);

  private:
    std::uint32_t background_ = 0;
    std::uint32_t effect_ = 0;
};

}  // namespace kestrova
