/*
 * Drives the peek's controller on a simulated desktop and checks the panel's frame, opacity, click
 * monitors and activation requests. Showing only prepares the panel; the presentation follows in a
 * later turn, which the tests trigger by advancing a manual scheduler and so can look at the state
 * on either side of it. A passive showing then comes up opaque, while a direct one stays
 * transparent until activation arrives or the wait runs out. Hiding, losing activation and clicks
 * elsewhere are tried at different points of that path. Resizing is the exception in timing, as
 * its animation runs on Qt's event loop.
 */
#include "PeekTestSupport.h"
#include "environment/AppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "floating/MirvelFloatingPanel.h"
#include "panel/PanelTestSupport.h"
#include "peek/LearningPeekCardView.h"
#include "peek/LearningPeekContentView.h"
#include "peek/LearningPeekController.h"
#include "peek/LearningPeekExpandButton.h"
#include "peek/LearningPeekRootView.h"

#include <QPropertyAnimation>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace mirvel::testing;
using namespace std::chrono_literals;

// The peek on a simulated desktop with one 1440 x 900 screen whose visible frame leaves 25
// points for a top bar, the pointer in its middle, and an in-memory card store.
class LearningPeekControllerTest : public ::testing::Test {
protected:
    static std::shared_ptr<SimulatedDesktopServices> laptop() {
        auto made = std::make_shared<SimulatedDesktopServices>();
        // These rectangles measure y upwards from the bottom of the screen, so a visible height of
        // 875 out of 900 leaves the free strip at the top.
        made->screens.layout = {{"Built-in", {0, 0, 1440, 900}, {0, 0, 1440, 875}}};
        made->screens.primaryBottom = 900;
        made->screens.mouse = {700, 400};
        return made;
    }

    // The preview environment's repository is replaced so that a test can save cards or script
    // failures through the same store that the peek reads.
    AppEnvironment makeEnvironment() {
        AppEnvironment made = AppEnvironment::preview(SimulatedDesktopServices::make(simulated));
        made.repository = store;
        return made;
    }

    ManualScheduler& scheduler() { return simulated->desktop.scheduler; }
    // Lets the work waiting on the main thread run: the peek's deferred steps first yield once.
    void runMainThreadTurn() { scheduler().advance(0ms); }
    const MirvelFloatingPanel& panel() const { return peek.panel(); }
    QRect frame() const { return panel().geometry(); }
    bool shownOpaque() const { return panel().isShown() && panel().windowOpacity() == 1.0; }
    InputEvent click(std::optional<std::uintptr_t> windowId) const {
        return InputEvent{.type = InputEventType::leftMouseDown, .windowId = windowId};
    }
    void showPassively() {
        peek.show(true);
        runMainThreadTurn();
    }
    // Throws because the fatal assertions of GoogleTest can be used only in functions that return
    // void.
    const LearningPeekCardView& cardView() const {
        const LearningPeekCardView* card = peek.rootView().content().cardView();
        if (!card) throw std::logic_error("no card is shown");
        return *card;
    }

    // The order of these three members matters: the peek's initializer calls makeEnvironment,
    // which uses the two before it, and members are initialized in the order of their declaration.
    std::shared_ptr<SimulatedDesktopServices> simulated = laptop();
    std::shared_ptr<ScriptedCardStore> store = std::make_shared<ScriptedCardStore>();
    LearningPeekController peek{makeEnvironment()};
};

// The visible frame's centre in the window system's coordinates: (720, 25 + 875 / 2).
void expectCentred(const QRect& frame) {
    // The tolerance of one covers rounding to whole pixels. A panel 184 high would need its top at
    // 462.5 - 92 = 370.5 to be exactly centred.
    EXPECT_NEAR(frame.x() + frame.width() / 2.0, 720, 1);
    EXPECT_NEAR(frame.y() + frame.height() / 2.0, 462.5, 1);
}

TEST_F(LearningPeekControllerTest, StartsHiddenAtTheEmptyMessagesSizeAsATitledMovableBorderlessPanel) {
    EXPECT_FALSE(panel().isShown());
    // The panel already has a size before anything is shown, the same one that an empty store
    // gives later.
    EXPECT_EQ(frame().size(), QSize(340, 184));
    EXPECT_EQ(panel().windowTitle(), "Learning Peek");
    EXPECT_TRUE(panel().isMovableByBackground());
    EXPECT_TRUE(panel().isFloatingLevel());
    EXPECT_EQ(peek.clickOutsideMonitorCount(), 0u);
}

TEST_F(LearningPeekControllerTest, APassiveShowingPresentsACentredOpaqueCardAfterOneTurnWithoutActivating) {
    store->cards().save(peekCard("circle back", {"Let's circle back on this tomorrow."}));
    peek.show(true);
    // Right after the call the panel is only prepared: already transparent, with its click
    // monitors in place, but not yet on screen.
    EXPECT_FALSE(panel().isShown());
    EXPECT_EQ(panel().windowOpacity(), 0.0);
    EXPECT_TRUE(peek.hasPendingPresentation());
    EXPECT_EQ(peek.clickOutsideMonitorCount(), 2u);

    runMainThreadTurn();
    EXPECT_TRUE(shownOpaque());
    EXPECT_FALSE(peek.hasPendingPresentation());
    EXPECT_TRUE(simulated->windowing.activationRequests.empty());
    EXPECT_EQ(frame().width(), 340);
    EXPECT_GE(frame().height(), 196);
    EXPECT_LE(frame().height(), 715);
    // Equal limits fix the panel's size, so anything that resizes it has to move the limits too,
    // as the expansion test checks.
    EXPECT_EQ(panel().minimumSize(), frame().size());
    EXPECT_EQ(panel().maximumSize(), frame().size());
    expectCentred(frame());
}

TEST_F(LearningPeekControllerTest, TheMessagesHaveTheirFixedHeights) {
    store->fail(ScriptedCardStore::Operation::fetch);
    showPassively();
    EXPECT_EQ(frame().size(), QSize(340, 152));
    expectCentred(frame());

    // The second showing happens while the failure message is still up, so the panel must both
    // change its height from 152 to 184 and be centred again.
    store->succeed(ScriptedCardStore::Operation::fetch);
    showPassively();
    EXPECT_EQ(frame().size(), QSize(340, 184));
    expectCentred(frame());
}

TEST_F(LearningPeekControllerTest, ASecondShowingBeforeTheFirstIsPresentedShowsOnlyAnotherCard) {
    store->cards().save(peekCard("A", {}, 0));
    store->cards().save(peekCard("B", {}, 1));
    peek.show(true);
    const auto first = peek.model().lastPresentedCardID();
    peek.show(true);
    runMainThreadTurn();
    EXPECT_NE(peek.model().lastPresentedCardID(), first);
    // The generation stays at 1: the second call changes the card but joins the presentation
    // already waiting instead of starting another.
    EXPECT_EQ(peek.presentationCoordinator().presentationGeneration(), 1);
    EXPECT_TRUE(shownOpaque());
}

TEST_F(LearningPeekControllerTest, HidingOrResigningBeforeThePresentationCancelsIt) {
    peek.show(true);
    peek.hide();
    EXPECT_EQ(peek.clickOutsideMonitorCount(), 0u);
    peek.show(true);
    peek.handleResignActive();
    // Running everything left over would bring the panel up if either cancelled presentation were
    // still scheduled. The opacity must also be back at 1, since showing had set it to 0.
    scheduler().runUntilIdle();
    EXPECT_FALSE(panel().isShown());
    EXPECT_EQ(panel().windowOpacity(), 1.0);
    EXPECT_EQ(peek.presentationCoordinator().presentationGeneration(), 2);
}

TEST_F(LearningPeekControllerTest, ADirectShowingWaitsTransparentForTheActivationAndThenComesUpOpaque) {
    peek.show(false);
    runMainThreadTurn();
    EXPECT_EQ(simulated->windowing.activationRequests, std::vector<std::uintptr_t>{panel().nativeId()});
    EXPECT_EQ(simulated->desktop.log.messages().back(),
              "Requested targeted activation for learning peek presentation. Window activation returned true.");
    EXPECT_TRUE(panel().isShown());
    EXPECT_EQ(panel().windowOpacity(), 0.0);
    EXPECT_TRUE(peek.presentationCoordinator().isAwaitingActivation());

    // The simulated desktop does not become active in answer to the request, so the test sets the
    // state and calls the handler itself. The wait ends at once, but the panel turns opaque only
    // with the next turn.
    simulated->windowing.applicationActive = true;
    peek.handleBecomeActive();
    EXPECT_FALSE(peek.presentationCoordinator().isAwaitingActivation());
    runMainThreadTurn();
    EXPECT_TRUE(shownOpaque());
}

// The peek made transparent for an activation that never comes must not stay invisible: the
// last re-assertion ends the wait, and with it the transparency.
TEST_F(LearningPeekControllerTest, AnActivationThatNeverComesEndsTheTransparencyWithTheLastReassertion) {
    peek.show(false);
    runMainThreadTurn();
    // The wait is passed in two halves: at 120 ms the panel is still transparent, at 240 ms it is
    // opaque. Only one activation request is counted at the end, so the re-assertions do not ask
    // again.
    scheduler().advance(120ms);
    EXPECT_TRUE(peek.presentationCoordinator().isAwaitingActivation());
    EXPECT_EQ(panel().windowOpacity(), 0.0);
    scheduler().advance(120ms);
    EXPECT_FALSE(peek.presentationCoordinator().isAwaitingActivation());
    EXPECT_TRUE(shownOpaque());
    EXPECT_EQ(simulated->windowing.activationRequests.size(), 1u);
}

TEST_F(LearningPeekControllerTest, ResigningWhileAwaitingTheActivationKeepsThePeekUpOpaque) {
    peek.show(false);
    runMainThreadTurn();
    // Losing activation during the wait is not taken as the user leaving. The panel turns opaque
    // at once and keeps its monitors, so a click elsewhere can still hide it.
    peek.handleResignActive();
    EXPECT_TRUE(shownOpaque());
    EXPECT_EQ(peek.clickOutsideMonitorCount(), 2u);
}

TEST_F(LearningPeekControllerTest, ResigningOtherwiseHidesThePeekAndBecomingActiveThenShowsNothing) {
    showPassively();
    peek.handleResignActive();
    EXPECT_FALSE(panel().isShown());
    EXPECT_EQ(peek.clickOutsideMonitorCount(), 0u);
    peek.handleBecomeActive();
    runMainThreadTurn();
    EXPECT_FALSE(panel().isShown());
}

TEST_F(LearningPeekControllerTest, AClickElsewhereHidesThePeekAndAClickOnItDoesNot) {
    showPassively();
    simulated->eventMonitors.deliverLocal(click(panel().nativeId()));
    // Runs queued work first, so that a hide that was merely deferred would show up in the next
    // check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel().isShown());

    // A click in another application is handled after the work already waiting.
    simulated->eventMonitors.deliverGlobal(click(std::nullopt));
    EXPECT_TRUE(panel().isShown());
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel().isShown());
    EXPECT_TRUE(simulated->eventMonitors.monitors().empty());

    // A click on another of Mirvel's windows, such as the assist panel.
    showPassively();
    // Any identifier other than the panel's own will do. Unlike the click in another application,
    // this one hides the peek before any queued event runs.
    simulated->eventMonitors.deliverLocal(click(panel().nativeId() + 1));
    EXPECT_FALSE(panel().isShown());
}

TEST_F(LearningPeekControllerTest, ExpandingAnimatesTheHeightUpToSevenTenthsOfTheScreenAndCollapsingBack) {
    std::vector<Text> examples;
    // Thirty wrapped examples are far taller than the limit, so the expanded height is set by the
    // screen: 0.7 of the visible 875 is 612.5.
    for (int index = 0; index < 30; ++index) examples.push_back("An example long enough to wrap onto a second line of the peek.");
    store->cards().save(peekCard("circle back", examples));
    showPassively();
    const QRect collapsed = frame();

    cardView().expandButton().click();
    EXPECT_TRUE(peek.model().isExpanded());
    // The click changes the model immediately, but the resize waits for a main-thread turn.
    EXPECT_EQ(peek.resizeAnimation(), nullptr);
    runMainThreadTurn();
    const QPropertyAnimation* animation = peek.resizeAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 180);
    EXPECT_EQ(animation->propertyName(), "geometry");
    const QRect expanded = animation->endValue().toRect();
    EXPECT_EQ(expanded.height(), 613);  // 612.5 points on whole pixels
    expectCentred(expanded);

    // The manual scheduler does not move this animation, so real events have to run until the
    // controller lets go of it.
    ASSERT_TRUE(runEventsUntil([&] { return peek.resizeAnimation() == nullptr; }));
    EXPECT_EQ(frame(), expanded);
    EXPECT_EQ(panel().minimumSize(), expanded.size());
    EXPECT_EQ(panel().maximumSize(), expanded.size());

    cardView().expandButton().click();
    runMainThreadTurn();
    ASSERT_TRUE(runEventsUntil([&] { return peek.resizeAnimation() == nullptr; }));
    // Collapsing must restore the very same rectangle, so that repeated toggling does not make the
    // panel drift through rounding.
    EXPECT_EQ(frame(), collapsed);
}

}  // namespace
}  // namespace mirvel
