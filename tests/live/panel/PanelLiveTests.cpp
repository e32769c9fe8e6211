#include "live/x11/LiveDesktop.h"
#include "environment/AppEnvironment.h"
#include "panel/AssistPanelController.h"
#include "RecordingPeek.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/x11/X11EventMonitors.h"
#include "platform/linux/x11/X11WindowingSystem.h"
#include "platform/simulated/RecordingLog.h"
#include "runtime/QtScheduler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::runEventsFor;
using testing::runEventsUntil;

// What of the pointer's presses and drags reached a window of the test's own, as its toolkit
// delivered them.
class PointerEventsSeen : public QObject {
public:
    explicit PointerEventsSeen(QWindow& window) { window.installEventFilter(this); }

    int releases = 0;
    // Where the pointer last moved with the left button down.
    std::optional<QPoint> lastDrag;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons().testFlag(Qt::LeftButton)) lastDrag = move->globalPosition().toPoint();
        }
        return QObject::eventFilter(watched, event);
    }
};

// The panel on the test display with Openbox, beside an editor that holds the focus: the
// real windows, screens, window manager and click monitors, the rest in memory.
class PanelLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override { ASSERT_TRUE(editor_.focus()); }

    static AppEnvironment environment(std::shared_ptr<RecordingLog> log) {
        DesktopServices desktop = DesktopServices::withoutDisplay(log, std::make_shared<QtScheduler>());
        desktop.screens = std::make_shared<QtScreens>();
        desktop.windowing = std::make_shared<X11WindowingSystem>();
        desktop.eventMonitors = std::make_shared<X11EventMonitors>();
        return AppEnvironment::preview(std::move(desktop));
    }

    std::uintptr_t panelWindow() const { return controller_.window().nativeId(); }
    QWindow& panelHandle() const { return *dynamic_cast<const QWidget&>(controller_.window()).windowHandle(); }
    bool focusIsOn(std::uintptr_t window) const { return editor_.focusIsOn(window); }

    // Shows the panel on the shortcut's path; where it stands, once the server has it there.
    // Right after the manager adopts a window the toolkit may report it at the origin of the
    // manager's frame for a moment, and a click aimed from that lands elsewhere.
    QRect presentOnShortcut() {
        controller_.present(true);
        const QRect placed = controller_.window().frame();
        EXPECT_TRUE(runEventsUntil([&] { return probe_.isViewable(panelWindow()) && probe_.geometry(panelWindow()) == placed; }));
        return placed;
    }

    testing::FocusedEditor editor_{QStringLiteral(MIRVEL_EDITOR_WINDOW), "panel-live-editor"};
    const testing::WindowStateProbe& probe_ = editor_.probe();
    std::shared_ptr<RecordingLog> log_ = std::make_shared<RecordingLog>();
    AppEnvironment environment_ = environment(log_);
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

// Whatever the window did before (a direct presentation that took the focus, or one dismissed
// before the toolkit heard that the window was on screen), the shortcut's presentation leaves
// the keyboard with the editor, in either kind of window.
TEST_F(PanelLive, AfterDirectPresentationsTheShortcutsPanelLeavesTheFocusWithTheEditorInEitherWindowKind) {
    for (const bool keptOpen : {false, true}) {
        SCOPED_TRACE(keptOpen ? "ordinary window" : "floating panel");
        environment_.settings->setKeepsAssistOpenAfterFocusLoss(keptOpen);
        for (const bool dismissedUnheard : {false, true}) {
            SCOPED_TRACE(dismissedUnheard ? "dismissed before the toolkit heard it mapped" : "dismissed with the focus");
            controller_.present(false);
            if (dismissedUnheard) {
                // On screen as the server has it, with none of the toolkit's events handled.
                ASSERT_TRUE(testing::waitWithoutEvents([&] { return probe_.isViewable(panelWindow()); }));
            } else {
                ASSERT_TRUE(runEventsUntil([&] { return focusIsOn(panelWindow()); }));
            }
            controller_.dismiss();
            ASSERT_TRUE(runEventsUntil([&] { return !probe_.isViewable(panelWindow()); }));
            ASSERT_TRUE(editor_.focus());

            controller_.present(true);
            ASSERT_TRUE(runEventsUntil([&] { return probe_.isViewable(panelWindow()); }));
            runEventsFor(300ms);
            EXPECT_TRUE(focusIsOn(editor_.window()));
            controller_.dismiss();
        }
    }
}

TEST_F(PanelLive, ADirectPresentationMovesTheFocusToThePanelAndEscapeHidesIt) {
    controller_.present(false);
    ASSERT_TRUE(runEventsUntil([&] { return focusIsOn(panelWindow()); }));

    testing::FakeInput input;
    input.tap({"Escape"});
    EXPECT_TRUE(runEventsUntil([&] { return !probe_.isViewable(panelWindow()); }));
}

TEST_F(PanelLive, AClickOutsideDismissesThePanelAndAClickInsideDoesNot) {
    const QRect frame = presentOnShortcut();
    // Heard after the panel's own monitor, which was there first.
    int clicksOnMirvel = 0;
    EventMonitors& monitors = *environment_.desktop.eventMonitors;
    const auto counter = monitors.addLocalMonitor(inputEventMask::mouseDown, [&](const InputEvent&) { ++clicksOnMirvel; });
    ASSERT_TRUE(counter);
    testing::FakeInput input;

    input.click(frame.center().x(), frame.bottom() - 60, 1);
    ASSERT_TRUE(runEventsUntil([&] { return clicksOnMirvel == 1; }));
    EXPECT_TRUE(controller_.window().isShown());

    input.click(frame.left() / 2, frame.top() + 40, 1);
    EXPECT_TRUE(runEventsUntil([&] { return !probe_.isViewable(panelWindow()); }));
    monitors.removeMonitor(*counter);
}

// A quick click on the background is no drag: a move that the window manager started on the
// press would outlive it, the panel following the pointer until the next click.
TEST_F(PanelLive, AQuickClickOnTheBackgroundLeavesThePanelInPlaceAndADragMovesIt) {
    const QRect placed = presentOnShortcut();
    PointerEventsSeen seen(panelHandle());
    testing::FakeInput input;
    const QPoint background(placed.center().x(), placed.bottom() - 60);

    input.click(background.x(), background.y(), 1);
    ASSERT_TRUE(runEventsUntil([&] { return seen.releases == 1; }));
    EXPECT_FALSE(probe_.pointerIsGrabbed());

    // Elsewhere on the background, away from the click: a panel still being moved would follow.
    const QPoint pressed = background - QPoint(0, 100);
    input.movePointer(pressed);
    input.pressButton(1);
    const QPoint pastDragDistance = pressed + QPoint(QApplication::startDragDistance(), 0);
    input.movePointer(pastDragDistance);
    ASSERT_TRUE(runEventsUntil([&] { return seen.lastDrag == pastDragDistance; }));

    // The manager moves the window from where the pointer was when the move began, on the
    // pointer's next motion after it took the pointer.
    const QPoint dropped = pastDragDistance + QPoint(60, 40);
    const QRect moved = placed.translated(dropped - pastDragDistance);
    EXPECT_TRUE(runEventsUntil([&] {
        input.movePointer(dropped + QPoint(1, 0));
        input.movePointer(dropped);
        return probe_.geometry(panelWindow()) == moved;
    }));
    input.releaseButton(1);
    EXPECT_TRUE(runEventsUntil([&] { return !probe_.pointerIsGrabbed(); }));
    input.movePointer(dropped + QPoint(80, 80));
    EXPECT_TRUE(runEventsUntil([&] { return controller_.window().frame() == moved; }));
    EXPECT_EQ(probe_.geometry(panelWindow()), moved);
    EXPECT_TRUE(probe_.isViewable(panelWindow()));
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

// A level changed on a window the toolkit has made leads it to make the window anew at its next
// showing. The window shown again is the one the panel names, and it asks for no keyboard before
// the manager maps it: the editor keeps the focus, until a direct presentation gives it the panel.
TEST_F(PanelLive, ShownAgainAfterItsLevelChangedThePanelIsTheWindowOnScreenAndLeavesTheFocus) {
    environment_.settings->setKeepsAssistOpenAfterFocusLoss(true);
    presentOnShortcut();
    controller_.setPinned(true);
    ASSERT_TRUE(runEventsUntil([&] { return probe_.hasState(panelWindow(), "_NET_WM_STATE_ABOVE"); }));
    controller_.dismiss();
    ASSERT_TRUE(runEventsUntil([&] { return !probe_.isViewable(panelWindow()); }));

    controller_.present(true);
    ASSERT_TRUE(runEventsUntil([&] { return probe_.isViewable(panelWindow()); }))
        << "the panel names a window that is not on screen";
    EXPECT_FALSE(probe_.asksForTheKeyboard(panelWindow()));
    EXPECT_TRUE(probe_.hasState(panelWindow(), "_NET_WM_STATE_ABOVE"));
    runEventsFor(300ms);
    EXPECT_TRUE(focusIsOn(editor_.window()));

    controller_.present(false);
    EXPECT_TRUE(runEventsUntil([&] { return focusIsOn(panelWindow()); }));
}

}  // namespace
}  // namespace mirvel
