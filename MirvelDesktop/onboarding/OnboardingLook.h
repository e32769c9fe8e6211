#pragma once

#include <QColor>
#include <QPalette>

// The onboarding window stays light on a dark desktop too: its backdrop and cards are fixed warm,
// light colours, and text in a dark desktop's light colours would vanish on them. These are the
// colours of that light look beside its palette (OnboardingPalette.h).
namespace mirvel::onboardingLook {

// The palette of every widget in the window: dark text on light ground, whatever the desktop's.
QPalette windowPalette();

// The standard colours of the modes and of the granted permission.
QColor systemBlue();
QColor systemIndigo();
QColor systemGreen();

}  // namespace mirvel::onboardingLook
