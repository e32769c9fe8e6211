#pragma once

#include <QColor>

// The onboarding window's own colours, in sRGB. They keep their values whatever the desktop's
// appearance or accent: the window has a warm, light look of its own. Each is made on its first
// use and shared by every later one.
namespace mirvel::onboardingPalette {

// The backdrop's ground and the end of its diagonal wash.
const QColor& backdropBase();
// The backdrop's light washes.
const QColor& backdropHighlight();
// The left edge of the backdrop's horizontal wash.
const QColor& backdropSand();
// The mode cards' gradient end and the System Access card's fill.
const QColor& cardSurface();
// The System Access card's border; its own opacity is part of the colour.
const QColor& cardBorder();
// The fill of "Open Settings" and "Start".
const QColor& accent();
// The shadows of the poster and of the System Access card.
const QColor& shadowInk();

}  // namespace mirvel::onboardingPalette
