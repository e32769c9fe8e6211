/*
 * Drives the learning peek with real X11 input on a test display and checks where it comes up,
 * what hides it and how it grows. The fixture first gives the focus to a separate editor window,
 * then builds an environment whose screens, windowing and event monitors are the real ones and
 * whose repository holds one saved card. The tests show the peek through its controller, send
 * clicks with the fake input, and run the event loop until the window manager and the toolkit
 * agree on the result. Conditions are polled because the window manager answers in its own time.
 */
#include "environment/AppEnvironment.h"
#include "kit/AssistPanelParagraphText.h"
#include "live/x11/LiveDesktop.h"
#include "floating/MirvelFloatingPanel.h"
#include "peek/LearningPeekCardView.h"
#include "peek/LearningPeekController.h"
#include "peek/LearningPeekExpandButton.h"
#include "peek/LearningPeekRootView.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/x11/X11EventMonitors.h"
#include "platform/linux/x11/X11WindowingSystem.h"
#include "platform/simulated/RecordingLog.h"
#include "runtime/QtScheduler.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::runEventsFor;
using testing::runEventsUntil;

// The explanation has to be there: the click test looks for the paragraph that shows it on the
// card.
ScenarioCard savedCard() {
    ScenarioCard card;
    card.id = Uuid::random();
    card.headlinePhrase = "circle back";
    card.explanation = "To return to a topic later, once there is more to say about it.";
    card.usageNote = "When you postpone a point without dropping it.";
    card.toneRegisterNote = "Friendly and professional.";
    card.examples = {"Let's circle back on the budget next week.", "I'll circle back on this after the release."};
    card.createdAt = Instant::fromUnixSeconds(1'772'500'000.0);
    return card;
}

// The peek on the test display with Openbox, beside an editor that holds the focus: the real
// window, screens, window manager and click monitors, the cards in memory.
class PeekLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override { ASSERT_TRUE(editor_.focus()); }

    static AppEnvironment environment() {
        DesktopServices desktop =
            DesktopServices::withoutDisplay(std::make_shared<RecordingLog>(), std::make_shared<QtScheduler>());
        // These three replace the displayless services before the environment takes the desktop
        // over; the log and scheduler stay as passed in above.
        desktop.screens = std::make_shared<QtScreens>();
        desktop.windowing = std::make_shared<X11WindowingSystem>();
        desktop.eventMonitors = std::make_shared<X11EventMonitors>();
        AppEnvironment made = AppEnvironment::preview(std::move(desktop));
        // Saved before the controller is built on this environment, so there is a card to show
        // from the first call.
        made.repository->save(savedCard());
        return made;
    }

    std::uintptr_t peekWindow() const { return peek_.panel().nativeId(); }
    bool peekIsUp() const { return probe_.isViewable(peekWindow()); }
    bool focusIsOn(std::uintptr_t window) const { return editor_.focusIsOn(window); }
    // Leaves the peek viewable and centred, which the tests rely on when they read its frame. A
    // failed assertion here ends just this helper, not the test that called it.
    void showOnShortcut() {
        peek_.show(true);
        // Right after the manager adopts the window the toolkit may report it at the origin of
        // its frame for a moment.
        ASSERT_TRUE(runEventsUntil([&] { return peekIsUp() && isCentred(peek_.panel().frame()); }));
    }
    static bool isCentred(const QRect& frame) {
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // One pixel either way is allowed for rounding: with the screen's centre at x 639, frames
        // centred on 638 to 640 pass.
        return std::abs(frame.center().x() - centre.x()) <= 1 && std::abs(frame.center().y() - centre.y()) <= 1;
    }

    // The order of these members matters: the probe is a reference taken from the editor, and the
    // controller is built on the environment, so both must be constructed after what they use.
    testing::FocusedEditor editor_{QStringLiteral(MIRVEL_EDITOR_WINDOW), "peek-live-editor"};
    const testing::WindowStateProbe& probe_ = editor_.probe();
    AppEnvironment environment_ = environment();
    LearningPeekController peek_{environment_};
};

TEST_F(PeekLive, TheShortcutsPeekComesUpCentredAboveTheEditorWithoutTakingTheFocus) {
    showOnShortcut();
    // Gives a focus change that comes late the time to happen, so the check below would see it.
    runEventsFor(300ms);
    EXPECT_TRUE(focusIsOn(editor_.window()));
    EXPECT_TRUE(probe_.hasState(peekWindow(), "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(peek_.panel().frame().width(), 340);
}

TEST_F(PeekLive, AClickOnThePeekLeavesItUpAndAClickElsewhereHidesIt) {
    showOnShortcut();
    const QRect frame = peek_.panel().frame();
    testing::FakeInput input;

    // On the card's text, which takes the press itself.
    const auto* explanation = peek_.rootView().content().cardView()->findChild<AssistPanelParagraphText*>();
    ASSERT_NE(explanation, nullptr);
    const QPoint onText = explanation->mapToGlobal(QPoint(10, 10));
    // Heard after the peek's own monitor, which was there first.
    int clicksOnMirvel = 0;
    EventMonitors& monitors = *environment_.desktop.eventMonitors;
    const auto counter = monitors.addLocalMonitor(inputEventMask::mouseDown, [&](const InputEvent&) { ++clicksOnMirvel; });
    ASSERT_TRUE(counter);
    input.click(onText.x(), onText.y(), 1);
    ASSERT_TRUE(runEventsUntil([&] { return clicksOnMirvel == 1; }));
    EXPECT_TRUE(peek_.panel().isShown());

    // A point left of the peek, halfway to the screen's edge: on a screen 1280 wide a peek of 340
    // starts at x 470, so the click lands at 235.
    input.click(frame.left() / 2, frame.top() + 30, 1);
    EXPECT_TRUE(runEventsUntil([&] { return !peekIsUp(); }));
    // The handler refers to a local counter, so it is taken out before that counter goes.
    monitors.removeMonitor(*counter);
}

TEST_F(PeekLive, ClickingMoreGrowsThePeekAroundItsCentre) {
    showOnShortcut();
    const QRect collapsed = peek_.panel().frame();
    const LearningPeekExpandButton& more = peek_.rootView().content().cardView()->expandButton();
    const QPoint target = more.mapToGlobal(more.rect().center());

    testing::FakeInput input;
    input.click(target.x(), target.y(), 1);
    // Grown once the animation has run, and still centred when the manager has placed it.
    EXPECT_TRUE(runEventsUntil([&] {
        const QRect frame = peek_.panel().frame();
        // Height alone would be met halfway through the animation; the two other conditions wait
        // for its end and for the final placement.
        return frame.height() > collapsed.height() && !peek_.resizeAnimation() && isCentred(frame);
    }));
    EXPECT_TRUE(peek_.model().isExpanded());
    EXPECT_TRUE(peekIsUp());
}

}  // namespace
}  // namespace mirvel
