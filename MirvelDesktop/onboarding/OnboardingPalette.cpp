/*
 * Defines the window's colours as statics inside functions, so that even code run during another
 * source file's static initialisation gets a finished colour. C++ makes that first initialisation
 * thread-safe.
 */
#include "onboarding/OnboardingPalette.h"

namespace mirvel::onboardingPalette {

const QColor& backdropBase() {
    static const QColor colour = QColor::fromRgbF(0.92f, 0.89f, 0.84f);
    return colour;
}

const QColor& backdropHighlight() {
    static const QColor colour = QColor::fromRgbF(0.97f, 0.94f, 0.90f);
    return colour;
}

const QColor& backdropSand() {
    static const QColor colour = QColor::fromRgbF(0.84f, 0.78f, 0.70f);
    return colour;
}

const QColor& cardSurface() {
    static const QColor colour = QColor::fromRgbF(0.97f, 0.97f, 0.94f);
    return colour;
}

const QColor& cardBorder() {
    // The fourth component is alpha: at 0.28, about 72 % of what lies beneath shows through.
    static const QColor colour = QColor::fromRgbF(0.72f, 0.69f, 0.61f, 0.28f);
    return colour;
}

const QColor& accent() {
    static const QColor colour = QColor::fromRgbF(0.12f, 0.63f, 0.49f);
    return colour;
}

const QColor& shadowInk() {
    static const QColor colour = QColor::fromRgbF(0.38f, 0.31f, 0.25f);
    return colour;
}

}  // namespace mirvel::onboardingPalette
