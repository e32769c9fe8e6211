#pragma once

#include <QImage>

namespace mirvel {

// The Gaussian spread of a blur of a given radius, as the onboarding's blurs and shadows name
// their softness: half the radius.
constexpr double blurSigma(double radius) { return radius / 2; }

// The image blurred with a Gaussian of the given spread in pixels (three box passes, each way).
// The edges stay fully covered: beyond the image its edge pixels continue, so nothing fades in
// from outside. A shadow that should fade out at its edges is drawn with a clear margin of three
// sigma around it. Returns premultiplied ARGB.
QImage gaussianBlurred(const QImage& image, double sigma);

}  // namespace mirvel
