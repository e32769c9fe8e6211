/*
 * Builds onboarding view models on a simulated desktop and records what they do to the outside. A
 * test sets trust through trust(), drives the model from makeModel(), then reads the settings
 * counter and the list of finishes.
 */
#pragma once

#include "environment/AppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "onboarding/OnboardingCompletion.h"
#include "onboarding/OnboardingViewModel.h"

#include <memory>
#include <vector>

namespace mirvel::testing {

// The preview environment on a simulated desktop whose accessibility trust the test sets, with
// the desktop's accessibility settings and the ends of onboarding counted.
struct OnboardingFixture {
    // Declared before the environment, which is built from it: members are initialised in order of
    // declaration.
    std::shared_ptr<SimulatedDesktopServices> simulated = makeSimulated();
    AppEnvironment environment = AppEnvironment::preview(SimulatedDesktopServices::make(simulated));
    int accessibilitySettingsOpened = 0;
    std::vector<OnboardingCompletion> finishes;

    static std::shared_ptr<SimulatedDesktopServices> makeSimulated() {
        auto made = std::make_shared<SimulatedDesktopServices>();
        // Access starts out missing, so a test has to grant it.
        made->desktop.trust.trusted = false;
        return made;
    }

    SimulatedAccessibilityTrust& trust() const { return simulated->desktop.trust; }
    MirvelSettingsStore& settings() const { return *environment.settings; }

    OnboardingViewModel::Action accessibilitySettingsOpener() {
        return [this] { ++accessibilitySettingsOpened; };
    }

    std::unique_ptr<OnboardingViewModel> makeModel(CaptureReadiness readiness) {
        // Both callbacks capture this fixture, so it must outlive the model and must not be moved
        // meanwhile.
        return std::make_unique<OnboardingViewModel>(
            environment, [this](OnboardingCompletion completion) { finishes.push_back(completion); }, readiness,
            accessibilitySettingsOpener());
    }
};

}  // namespace mirvel::testing
