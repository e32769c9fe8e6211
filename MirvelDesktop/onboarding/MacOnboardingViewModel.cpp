/*
 * Holds the onboarding's state and announces its changes. Each method that alters the readiness,
 * the request flag or the suppression choice emits changed() only when the value really differs,
 * and plan() builds what to show from the three current values.
 */
#include "onboarding/MacOnboardingViewModel.h"

namespace mirvel {

MacOnboardingViewModel::MacOnboardingViewModel(MacAppEnvironment environment, Finish finish, CaptureReadiness readiness,
                                               Action openAccessibilitySettings, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      finish_(std::move(finish)),
      openAccessibilitySettings_(std::move(openAccessibilitySettings)),
      readiness_(readiness) {}

OnboardingContentPlan MacOnboardingViewModel::plan() const {
    return OnboardingContentPlan::make(readiness_, didRequestAccessibility_, suppressesFutureOnboarding_);
}

void MacOnboardingViewModel::refreshReadiness() {
    const CaptureReadiness readiness = environment_.contextCaptureService->captureReadiness();
    if (readiness == readiness_) return;
    readiness_ = readiness;
    emit changed();
}

// The flag is announced before the request, so a plan made in response already has the follow-up
// wording. Later calls skip that signal but still request and open the settings again.
void MacOnboardingViewModel::requestAccessibilityAccess() {
    if (!didRequestAccessibility_) {
        didRequestAccessibility_ = true;
        emit changed();
    }
    environment_.contextCaptureService->requestCapturePermissions();
    if (openAccessibilitySettings_) openAccessibilitySettings_();
    refreshReadiness();
}

void MacOnboardingViewModel::setSuppressesFutureOnboarding(bool suppresses) {
    if (suppresses == suppressesFutureOnboarding_) return;
    suppressesFutureOnboarding_ = suppresses;
    emit changed();
}

// Tests the readiness last stored, without asking the capture service again.
void MacOnboardingViewModel::start() {
    if (readiness_ != CaptureReadiness::ready) return;
    if (finish_) finish_(suppressesFutureOnboarding_ ? MacOnboardingCompletion::completed : MacOnboardingCompletion::later);
}

}  // namespace mirvel
