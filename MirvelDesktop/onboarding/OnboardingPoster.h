#pragma once

#include <QImage>
#include <QSize>

namespace mirvel {

// The onboarding poster, our own drawing: a hand pressing the Alt key below a page with selected
// text (resources/artwork/OnboardingPoster.svg).
inline constexpr const char* onboardingPosterPath = ":/artwork/OnboardingPoster.svg";

// The poster filling an image of that many pixels with its aspect ratio kept (centred, the
// overflow cut off), then enlarged by `zoom` about the centre. Opaque.
QImage renderedPoster(QSize pixelSize, double zoom = 1.0);

}  // namespace mirvel
