/*
 * Fixes the opacities of a RoundedCard and applies one padding to all four sides; the base class
 * does the drawing.
 */
#include "kit/QuietInsetFrame.h"

namespace mirvel {

QuietInsetFrame::QuietInsetFrame(qreal cornerRadius, int padding, QWidget* parent)
    : RoundedCard({.cornerRadius = cornerRadius,
                   .padding = QMargins(padding, padding, padding, padding),
                   .fillOpacity = 0.04,
                   .borderOpacity = 0.06},
                  parent) {}

}  // namespace mirvel
