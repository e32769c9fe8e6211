#pragma once

namespace mirvel {

// How the user left onboarding with Start: `completed` with "Don't show this again" ticked (it is
// not shown at later launches), `later` with the box unticked (the next launch shows it again).
// Closing the window by other means is neither: onboarding simply still waits.
enum class OnboardingCompletion {
    completed,
    later,
};

}  // namespace mirvel
