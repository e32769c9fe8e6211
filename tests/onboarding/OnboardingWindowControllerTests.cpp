/*
 * Drives the welcome window's controller in a simulated environment and checks the window's shape,
 * its reuse, its closing and what Start stores and reports. The tests show the window through the
 * controller, act on the view inside it or on that view's model, then read the outcome from the
 * gathered finishes and from the settings, both in memory and as stored. Closing goes through a
 * deferred deletion, so tests that look at what remains afterwards call settle() first, except
 * where the moment inside the click is the point.
 */
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingButton.h"
#include "onboarding/OnboardingWindowController.h"
#include "onboarding/OnboardingFixture.h"
#include "settings/PreferenceKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include <optional>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::OnboardingFixture;

class OnboardingWindowController : public ::testing::Test, protected OnboardingFixture {
protected:
    // Needs a window that is showing: before the first showWindow() or after a close, window() is
    // null and this would dereference it.
    OnboardingView& view() const { return *controller->window()->findChild<OnboardingView*>(); }
    // Once the settings' writes, made in the background, have landed.
    std::optional<bool> storedCompletion() const {
        // Without the wait, an absent value could mean only that the write is still under way, and
        // the tests that expect nothing stored would pass by timing.
        EXPECT_TRUE(settings().finishPendingWrites(std::chrono::seconds(5)));
        return settings().userDefaults()->boolean(preferenceKeys::onboardingCompleted);
    }
    // The window closes by deleting itself once the event loop turns.
    static void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::function<void(OnboardingCompletion)> onFinish = [this](OnboardingCompletion completion) {
        finishes.push_back(completion);
    };
    // The controller gets a lambda that looks onFinish up at each call, so a test can swap the
    // handler after the controller is built. The mirvel:: qualifier is needed because the fixture
    // has the same name as the class under test.
    std::unique_ptr<mirvel::OnboardingWindowController> controller = std::make_unique<mirvel::OnboardingWindowController>(
        environment, [this](OnboardingCompletion completion) { onFinish(completion); }, accessibilitySettingsOpener());
};

TEST_F(OnboardingWindowController, BuildsAFixedWelcomeWindowOnFirstShowing) {
    EXPECT_EQ(controller->window(), nullptr);
    controller->showWindow();

    QWidget* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Welcome to Mirvel");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), QSize(1000, 674));
    EXPECT_EQ(window->maximumSize(), QSize(1000, 674));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Comparing the whole list proves a single request, aimed at this window's native id.
    EXPECT_EQ(simulated->windowing.activationRequests, (std::vector{static_cast<std::uintptr_t>(window->winId())}));
}

TEST_F(OnboardingWindowController, ShowingAgainReusesTheWindowCentredAgainWithTheViewsState) {
    controller->showWindow();
    QWidget* window = controller->window();
    view().suppressionBox().setChecked(true);
    view().model().requestAccessibilityAccess();
    // Moved off centre, so that the check below cannot pass merely because the window never moved.
    window->move(3, 5);

    controller->showWindow();

    EXPECT_EQ(controller->window(), window);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->frameGeometry().center(), available.center());
    EXPECT_TRUE(view().model().suppressesFutureOnboarding());
    EXPECT_TRUE(view().model().didRequestAccessibility());
    EXPECT_EQ(simulated->windowing.activationRequests.size(), 2u);
}

TEST_F(OnboardingWindowController, ClosingTheWindowOtherwiseOnlyDropsItAndTheNextShowingStartsAfresh) {
    controller->showWindow();
    view().suppressionBox().setChecked(true);
    view().model().requestAccessibilityAccess();

    controller->window()->close();
    settle();

    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(storedCompletion(), std::nullopt);

    // Trust changes between the two showings, so the new view has to read it afresh to report
    // ready.
    trust().trusted = true;
    controller->showWindow();
    EXPECT_FALSE(view().model().suppressesFutureOnboarding());
    EXPECT_FALSE(view().suppressionBox().isChecked());
    EXPECT_FALSE(view().model().didRequestAccessibility());
    EXPECT_EQ(view().model().readiness(), CaptureReadiness::ready);
}

TEST_F(OnboardingWindowController, StartWithTheBoxUntickedClosesAndReportsLaterStoringNothing) {
    trust().trusted = true;
    controller->showWindow();

    view().startButton().click();
    settle();

    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_EQ(finishes, std::vector{OnboardingCompletion::later});
    EXPECT_EQ(storedCompletion(), std::nullopt);
    EXPECT_FALSE(settings().hasCompletedOnboarding());
}

TEST_F(OnboardingWindowController, StartWithTheBoxTickedStoresCompletionBeforeTheWindowClosesAndTheHandlerRuns) {
    trust().trusted = true;
    controller->showWindow();
    bool windowOpenWhenStored = false;
    // The signal arrives in the middle of the click, so the slot samples whether the window still
    // exists at the moment completion is set.
    QObject::connect(&settings(), &MirvelSettingsStore::hasCompletedOnboardingChanged,
                     [this, &windowOpenWhenStored] { windowOpenWhenStored = controller->window() != nullptr; });
    bool storedAndClosedWhenFinished = false;
    // No settle() here: the controller must already have let go of the window when the handler
    // runs, inside the click itself.
    onFinish = [this, &storedAndClosedWhenFinished](OnboardingCompletion completion) {
        storedAndClosedWhenFinished = settings().hasCompletedOnboarding() && controller->window() == nullptr;
        finishes.push_back(completion);
    };

    view().suppressionBox().setChecked(true);
    view().startButton().click();

    EXPECT_TRUE(windowOpenWhenStored);
    EXPECT_TRUE(storedAndClosedWhenFinished);
    EXPECT_EQ(finishes, std::vector{OnboardingCompletion::completed});
    EXPECT_EQ(storedCompletion(), true);
}

TEST_F(OnboardingWindowController, StartAfterTheControllerIsGoneDoesNothing) {
    trust().trusted = true;
    controller->showWindow();
    std::unique_ptr<OnboardingView> orphan(&view());
    // The pointer above owns the view from here on. Left as a child, the view would also be
    // deleted by its window, and then a second time by the pointer.
    orphan->setParent(nullptr);
    controller.reset();

    // With suppression on, a start that still reached its owner would both store completion and
    // report it, so the two checks below would each notice.
    orphan->model().setSuppressesFutureOnboarding(true);
    orphan->model().start();

    EXPECT_TRUE(finishes.empty());
    EXPECT_FALSE(settings().hasCompletedOnboarding());
}

}  // namespace
}  // namespace mirvel
