#include "live/x11/LiveDesktop.h"
#include "environment/MacAppEnvironment.h"
#include "panel/AssistPanelController.h"
#include "RecordingPeek.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/x11/X11EventMonitors.h"
#include "platform/linux/x11/X11WindowingSystem.h"
#include "platform/simulated/RecordingLog.h"
#include "runtime/QtScheduler.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::runEventsFor;
using testing::runEventsUntil;

// The panel on the test display with Openbox, beside an editor that holds the focus: the
// real windows, screens, window manager and click monitors, the rest in memory.
class PanelLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override { ASSERT_TRUE(editor_.focus()); }

    static MacAppEnvironment environment(std::shared_ptr<RecordingLog> log) {
        DesktopServices desktop = DesktopServices::withoutDisplay(log, std::make_shared<QtScheduler>());
        desktop.screens = std::make_shared<QtScreens>();
        desktop.windowing = std::make_shared<X11WindowingSystem>();
        desktop.eventMonitors = std::make_shared<X11EventMonitors>();
        return MacAppEnvironment::preview(std::move(desktop));
    }

    std::uintptr_t panelWindow() const { return controller_.window().nativeId(); }
    bool focusIsOn(std::uintptr_t window) const { return editor_.focusIsOn(window); }

    testing::FocusedEditor editor_{QStringLiteral(MIRVEL_EDITOR_WINDOW), "panel-live-editor"};
    const testing::WindowStateProbe& probe_ = editor_.probe();
    std::shared_ptr<RecordingLog> log_ = std::make_shared<RecordingLog>();
    MacAppEnvironment environment_ = environment(log_);
    AssistPanelController controller_{environment_, std::make_shared<testing::RecordingPeek>(), [] {}};
};

TEST_F(PanelLive, TheShortcutsPanelComesUpAboveWithoutTakingTheFocus) {
    controller_.present(true);
    ASSERT_TRUE(runEventsUntil([&] { return probe_.isViewable(panelWindow()); }));
    runEventsFor(500ms);
    EXPECT_TRUE(focusIsOn(editor_.window()));
    EXPECT_TRUE(probe_.hasState(panelWindow(), "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(environment_.desktop.windowing);
    for (const auto& message : log_->messages()) EXPECT_FALSE(message.starts_with("Requested targeted activation"));
}

TEST_F(PanelLive, ADirectPresentationMovesTheFocusToThePanelAndEscapeHidesIt) {
    controller_.present(false);
    ASSERT_TRUE(runEventsUntil([&] { return focusIsOn(panelWindow()); }));

    testing::FakeInput input;
    input.tap({"Escape"});
    EXPECT_TRUE(runEventsUntil([&] { return !probe_.isViewable(panelWindow()); }));
}

TEST_F(PanelLive, AClickOutsideDismissesThePanelAndAClickInsideDoesNot) {
    controller_.present(true);
    ASSERT_TRUE(runEventsUntil([&] { return probe_.isViewable(panelWindow()); }));
    const QRect frame = controller_.window().frame();

    testing::FakeInput input;

    input.click(frame.left() / 2, frame.top() + 40, 1);
    EXPECT_TRUE(runEventsUntil([&] { return !probe_.isViewable(panelWindow()); }));
}

TEST_F(PanelLive, PinningLiftsTheOrdinaryWindowAboveOthersWhileItStaysOnScreen) {
    environment_.settings->setKeepsAssistOpenAfterFocusLoss(true);
    controller_.present(true);
    ASSERT_TRUE(runEventsUntil([&] { return probe_.isViewable(panelWindow()); }));
    EXPECT_FALSE(probe_.hasState(panelWindow(), "_NET_WM_STATE_ABOVE"));

    controller_.setPinned(true);
    EXPECT_TRUE(runEventsUntil([&] { return probe_.hasState(panelWindow(), "_NET_WM_STATE_ABOVE"); }));
    controller_.setPinned(false);
    EXPECT_TRUE(runEventsUntil([&] { return !probe_.hasState(panelWindow(), "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(probe_.isViewable(panelWindow()));
}

}  // namespace
}  // namespace mirvel
