/*
 * Keeps the state behind the onboarding view and turns it into a content plan on demand. Each
 * setter compares first and emits changed only for a real difference, which lets the view write
 * values back without starting a loop.
 */
#include "onboarding/OnboardingViewModel.h"

namespace mirvel {

OnboardingViewModel::OnboardingViewModel(AppEnvironment environment, Finish finish, CaptureReadiness readiness,
                                               Action openAccessibilitySettings, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      finish_(std::move(finish)),
      openAccessibilitySettings_(std::move(openAccessibilitySettings)),
      readiness_(readiness) {}

OnboardingContentPlan OnboardingViewModel::plan() const {
    return OnboardingContentPlan::make(readiness_, didRequestAccessibility_, suppressesFutureOnboarding_);
}

void OnboardingViewModel::refreshReadiness() {
    const CaptureReadiness readiness = environment_.contextCaptureService->captureReadiness();
    if (readiness == readiness_) return;
    readiness_ = readiness;
    emit changed();
}

void OnboardingViewModel::requestAccessibilityAccess() {
    // Announced before the calls below, so the view already shows the request while they run; a
    // repeated click asks again but does not announce it again.
    if (!didRequestAccessibility_) {
        didRequestAccessibility_ = true;
        emit changed();
    }
    environment_.contextCaptureService->requestCapturePermissions();
    if (openAccessibilitySettings_) openAccessibilitySettings_();
    // Picks up a permission that took effect at once; a later one is found by the next refresh.
    refreshReadiness();
}

void OnboardingViewModel::setSuppressesFutureOnboarding(bool suppresses) {
    if (suppresses == suppressesFutureOnboarding_) return;
    suppressesFutureOnboarding_ = suppresses;
    emit changed();
}

void OnboardingViewModel::start() {
    if (readiness_ != CaptureReadiness::ready) return;
    // Ticked ends as completed, unticked as later.
    if (finish_) finish_(suppressesFutureOnboarding_ ? OnboardingCompletion::completed : OnboardingCompletion::later);
}

}  // namespace mirvel
