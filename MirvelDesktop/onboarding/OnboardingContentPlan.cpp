/*
 * Turns the permission's readiness and two flags into plain values for the view to show.
 * Everything is computed afresh from the arguments, so equal inputs give equal plans that can be
 * compared.
 */
#include "onboarding/OnboardingContentPlan.h"

namespace mirvel {

OnboardingStartLook OnboardingStartLook::forEnabled(bool enabled) {
    if (enabled) return {.fillOpacity = 1.0, .borderOpacity = 0.18, .labelOpacity = 1.0};
    return {.fillOpacity = 0.36, .borderOpacity = 0.10, .labelOpacity = 0.66};
}

OnboardingContentPlan OnboardingContentPlan::make(CaptureReadiness readiness, bool didRequestAccessibility,
                                                  bool suppressesFutureOnboarding) {
    // One test decides the badge, whether Start is enabled and how strongly it is drawn, so these
    // cannot disagree.
    const bool ready = readiness == CaptureReadiness::ready;
    OnboardingContentPlan plan{
        .accessStatusText = mirvel::accessStatusText(readiness, didRequestAccessibility),
        .accessControl = ready ? OnboardingAccessControl::allowedBadge : OnboardingAccessControl::openSettingsButton,
        .startEnabled = ready,
        .startLook = OnboardingStartLook::forEnabled(ready),
        .suppressesFutureOnboarding = suppressesFutureOnboarding,
    };
    for (const OnboardingMode mode : allOnboardingModes) {
        // The texts are copied into owned strings, and the cards keep the order of
        // allOnboardingModes.
        plan.modes.push_back({mode, std::string(title(mode)), std::string(summary(mode)), std::string(symbolName(mode))});
    }
    return plan;
}

// Readiness is tested first, so an earlier request no longer matters once access is there.
std::string accessStatusText(CaptureReadiness readiness, bool didRequestAccessibility) {
    if (readiness == CaptureReadiness::ready) {
        return "Read selected text, then send rewrites, explanations, and learning cards back to your workflow.";
    }
    if (!didRequestAccessibility) {
        return "Allow Mirvel to read your current selection and bring the right help into the active app.";
    }
    // Where the desktop keeps the switch that lets assistive technologies read other applications.
    return "Turn on assistive technologies in your desktop's Accessibility settings, then return here and refresh.";
}

}  // namespace mirvel
