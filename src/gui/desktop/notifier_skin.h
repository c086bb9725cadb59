#pragma once

#include <QImage>

namespace kestrova {

// The popup's background picture, 150 x 110 pixels, drawn rather than shipped. Pixels of pure
// white lie outside the popup's shape; everything else in the picture is at most RGB(253, 253,
// 253), so the popup's near-white text never meets a see-through pixel of its own colour.
QImage NotifierSkin();

}  // namespace kestrova
