// The onboarding window before and after the permission is given, on the preview environment
// over a simulated desktop.
#include "ScreenshotScene.h"

#include "environment/AppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "onboarding/OnboardingView.h"

namespace mirvel::screenshots {
namespace {

using testing::SimulatedDesktopServices;

std::unique_ptr<OnboardingView> onboardingView(bool accessGranted, bool suppressesFutureOnboarding) {
    auto simulated = std::make_shared<SimulatedDesktopServices>();
    simulated->desktop.trust.trusted = accessGranted;
    AppEnvironment environment = AppEnvironment::preview(SimulatedDesktopServices::make(simulated));
    const CaptureReadiness readiness = environment.contextCaptureService->captureReadiness();
    auto view = std::make_unique<OnboardingView>(
        std::make_unique<OnboardingViewModel>(std::move(environment), [](OnboardingCompletion) {}, readiness, [] {}));
    view->model().setSuppressesFutureOnboarding(suppressesFutureOnboarding);
    return view;
}

// The first start: the permission is missing, Start waits for it.
const SceneRegistration firstStart{"onboarding-window", [] { return onboardingView(false, false); }};

// Allowed, with "Don't show this again" ticked: Start is ready.
const SceneRegistration ready{"onboarding-ready", [] { return onboardingView(true, true); }};

}  // namespace
}  // namespace mirvel::screenshots
