/*
 * Sets up the fixed light palette from the onboarding colours and supplies the mode colours, of
 * which the green comes from the shared panel colours, worked out against that same palette.
 */
#include "onboarding/OnboardingLook.h"

#include "kit/PanelColors.h"
#include "onboarding/OnboardingPalette.h"

namespace mirvel::onboardingLook {

QPalette windowPalette() {
    const QColor text = QColor::fromRgbF(0.11f, 0.11f, 0.12f);
    QPalette palette(onboardingPalette::cardSurface(), onboardingPalette::backdropBase());
    // The disabled group is left out, so disabled text keeps the colours QPalette derives from the
    // button and window colours given above.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, systemBlue());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QColor systemBlue() { return QColor(0x00, 0x7a, 0xff); }

QColor systemIndigo() { return QColor(0x58, 0x56, 0xd6); }

QColor systemGreen() { return panelColors::green(windowPalette()); }

}  // namespace mirvel::onboardingLook
