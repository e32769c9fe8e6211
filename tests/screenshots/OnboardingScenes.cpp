// The onboarding window before and after the permission is given, on the preview environment
// over a simulated desktop.
#include "ScreenshotScene.h"

#include "environment/MacAppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "onboarding/MacOnboardingView.h"

namespace mirvel::screenshots {
namespace {

using testing::SimulatedDesktopServices;

std::unique_ptr<MacOnboardingView> onboardingView(bool accessGranted, bool suppressesFutureOnboarding) {
    auto simulated = std::make_shared<SimulatedDesktopServices>();
    simulated->desktop.trust.trusted = accessGranted;
    MacAppEnvironment environment = MacAppEnvironment::preview(SimulatedDesktopServices::make(simulated));
    const CaptureReadiness readiness = environment.contextCaptureService->captureReadiness();
    auto view = std::make_unique<MacOnboardingView>(
        std::make_unique<MacOnboardingViewModel>(std::move(environment), [](MacOnboardingCompletion) {}, readiness, [] {}));
    view->model().setSuppressesFutureOnboarding(suppressesFutureOnboarding);
    return view;
}

// The first start: the permission is missing, Start waits for it.
const SceneRegistration firstStart{"onboarding-window", [] { return onboardingView(false, false); }};

// Allowed, with "Don't show this again" ticked: Start is ready.
const SceneRegistration ready{"onboarding-ready", [] { return onboardingView(true, true); }};

}  // namespace
}  // namespace mirvel::screenshots
