/*
 * Checks how the onboarding model follows the accessibility permission and when it ends
 * onboarding. Each test changes the simulated trust and then calls the model, which picks the
 * change up at a refresh or an access request. The results are read from the model, the prompt
 * count, the settings counter and the recorded finishes.
 */
#include "onboarding/OnboardingFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::OnboardingFixture;

// In these tests the bare name means this fixture, so the model class itself has to be written
// with mirvel:: in front.
class OnboardingViewModel : public ::testing::Test, protected OnboardingFixture {};

TEST_F(OnboardingViewModel, RefreshReadsThePermissionWithoutAskingForIt) {
    auto model = makeModel(CaptureReadiness::needsAccessibilityPermission);
    // Attached before the first refresh, so that a needless signal from it would be counted.
    QSignalSpy changed(model.get(), &mirvel::OnboardingViewModel::changed);

    model->refreshReadiness();
    EXPECT_EQ(model->readiness(), CaptureReadiness::needsAccessibilityPermission);
    // A refresh that finds the same readiness stays silent; only the change to ready below emits.
    EXPECT_EQ(changed.count(), 0);

    trust().trusted = true;
    model->refreshReadiness();
    EXPECT_EQ(model->readiness(), CaptureReadiness::ready);
    EXPECT_EQ(changed.count(), 1);

    // Withdrawn while the window is open: back to the missing state at the next refresh.
    trust().trusted = false;
    model->refreshReadiness();
    EXPECT_EQ(model->plan().accessControl, OnboardingAccessControl::openSettingsButton);
    EXPECT_FALSE(model->plan().startEnabled);
    // Three refreshes have run by now, and none of them may prompt or open the settings.
    EXPECT_EQ(trust().promptCount, 0);
    EXPECT_EQ(accessibilitySettingsOpened, 0);
}

TEST_F(OnboardingViewModel, OpenSettingsTurnsAccessOnOpensTheDesktopsSettingsAndReadsThePermissionAgain) {
    // The prompt itself grants trust here, so the model can be ready afterwards only if it reads
    // the permission again after prompting. No refresh is called.
    trust().promptGrantsTrust = true;
    auto model = makeModel(CaptureReadiness::needsAccessibilityPermission);

    model->requestAccessibilityAccess();

    EXPECT_EQ(trust().promptCount, 1);
    EXPECT_EQ(accessibilitySettingsOpened, 1);
    EXPECT_TRUE(model->didRequestAccessibility());
    EXPECT_EQ(model->readiness(), CaptureReadiness::ready);
    EXPECT_EQ(model->plan().accessControl, OnboardingAccessControl::allowedBadge);
}

TEST_F(OnboardingViewModel, AccessStillMissingAfterOpenSettingsShowsHowToTurnItOn) {
    auto model = makeModel(CaptureReadiness::needsAccessibilityPermission);

    model->requestAccessibilityAccess();
    // A second request is not swallowed: it prompts and opens the settings again, which makes two
    // of each.
    model->requestAccessibilityAccess();

    EXPECT_EQ(trust().promptCount, 2);
    EXPECT_EQ(accessibilitySettingsOpened, 2);
    EXPECT_EQ(model->readiness(), CaptureReadiness::needsAccessibilityPermission);
    EXPECT_EQ(model->plan().accessStatusText, accessStatusText(CaptureReadiness::needsAccessibilityPermission, true));

    // Granted later and seen on return: the ready line, whatever was asked before.
    trust().trusted = true;
    model->refreshReadiness();
    // The model has asked by now, yet the line expected is the one for not having asked: for
    // ready, the flag makes no difference.
    EXPECT_EQ(model->plan().accessStatusText, accessStatusText(CaptureReadiness::ready, false));
}

TEST_F(OnboardingViewModel, StartEndsOnboardingByTheBoxOnlyOnceThePermissionIsThere) {
    auto model = makeModel(CaptureReadiness::needsAccessibilityPermission);
    model->setSuppressesFutureOnboarding(true);
    // Permission is missing, so start() does nothing, and the call is not remembered for later
    // either: the finishes below hold only the two later starts.
    model->start();
    EXPECT_TRUE(finishes.empty());

    trust().trusted = true;
    model->refreshReadiness();
    model->start();
    // The box is read at each start: ticked gives completed, unticked gives later.
    model->setSuppressesFutureOnboarding(false);
    model->start();

    EXPECT_EQ(finishes, (std::vector{OnboardingCompletion::completed, OnboardingCompletion::later}));
    // The view stores nothing itself: that is the controller's.
    EXPECT_FALSE(settings().hasCompletedOnboarding());
}

}  // namespace
}  // namespace mirvel
