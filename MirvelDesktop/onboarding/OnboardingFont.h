#pragma once

#include <QFont>

namespace mirvel {

// The view kit's font (Inter, else the desktop's sans serif) at a size in logical pixels; a
// fractional size such as 12.5 is kept, not rounded.
QFont onboardingFont(qreal pixelSize, QFont::Weight weight);

}  // namespace mirvel
