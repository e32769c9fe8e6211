#pragma once

#include "capture/CaptureReadiness.h"
#include "onboarding/OnboardingMode.h"

#include <string>
#include <vector>

namespace mirvel {

// What the System Access step offers: the permission's badge, or the button that asks for it.
enum class OnboardingAccessControl {
    allowedBadge,
    openSettingsButton,
};

// How strongly Start is drawn: its accent fill, white border and white label, each an opacity.
struct OnboardingStartLook {
    double fillOpacity = 1.0;
    double borderOpacity = 0.18;
    double labelOpacity = 1.0;
    bool operator==(const OnboardingStartLook&) const = default;

    static OnboardingStartLook forEnabled(bool enabled);
};

struct OnboardingModeCardPlan {
    OnboardingMode mode;
    std::string title;
    std::string summary;
    std::string symbolName;
    bool operator==(const OnboardingModeCardPlan&) const = default;
};

// Everything the onboarding view shows that is not fixed: the modes, the System Access step and
// the bottom bar, from the permission's readiness and the view's own state.
struct OnboardingContentPlan {
    std::vector<OnboardingModeCardPlan> modes;
    std::string accessStatusText;
    OnboardingAccessControl accessControl = OnboardingAccessControl::openSettingsButton;
    bool startEnabled = false;
    OnboardingStartLook startLook;
    bool suppressesFutureOnboarding = false;
    bool operator==(const OnboardingContentPlan&) const = default;

    static OnboardingContentPlan make(CaptureReadiness readiness, bool didRequestAccessibility,
                                      bool suppressesFutureOnboarding);
};

// The second line of the System Access step.
std::string accessStatusText(CaptureReadiness readiness, bool didRequestAccessibility);

}  // namespace mirvel
