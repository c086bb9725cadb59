#pragma once

#include <QProxyStyle>

namespace kestrova {

// The Fusion style with the keyboard focus of a list or tree drawn as a plain outline. Fusion
// fills that frame with a translucent gradient, lighter at the top, which lies over the
// selected row and takes the contrast of its text below what the theme chose the colours for.
class CFlatSelectionStyle : public QProxyStyle {
  public:
    // Takes ownership of `base`.
    explicit CFlatSelectionStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace kestrova
