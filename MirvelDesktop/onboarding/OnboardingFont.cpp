#include "onboarding/OnboardingFont.h"

#include "kit/PanelTextStyle.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace mirvel {
namespace {

// Points per inch, by which a point size turns into pixels at the screen's logical resolution.
constexpr qreal pointsPerInch = 72;

}  // namespace

QFont onboardingFont(qreal pixelSize, QFont::Weight weight) {
    QFont font = panelFont(static_cast<int>(std::lround(pixelSize)), weight);
    if (pixelSize == std::round(pixelSize)) return font;
    // Pixel sizes are whole numbers in the toolkit; a point size is not, and becomes the same
    // fraction of pixels on the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dotsPerInch = screen != nullptr ? screen->logicalDotsPerInchY() : 96;
    font.setPointSizeF(pixelSize * pointsPerInch / dotsPerInch);
    return font;
}

}  // namespace mirvel
