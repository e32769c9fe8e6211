#include "LiveDesktop.h"

#include <QWidget>
#include <QWindow>

#include "platform/linux/x11/X11WindowingSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mirvel {
namespace {

using testing::runEventsUntil;

// Mirvel's active state as the server has it, beside an editor under Openbox.
class WindowingSystemLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override {
        ASSERT_TRUE(editor_.focus());
        windowing_.setActivationHandler([this](bool isActive) { told_.push_back(isActive); });
    }

    // Shows the window as one of Mirvel's panels: its id once the server has it on screen, else 0.
    std::uintptr_t showOnScreen(QWidget& window) {
        window.setWindowTitle(QStringLiteral("Panel"));
        window.show();
        const auto id = window.winId();
        return runEventsUntil([&] { return editor_.probe().isViewable(id); }) ? id : 0;
    }

    testing::FocusedEditor editor_{QStringLiteral(MIRVEL_EDITOR_WINDOW), "windowing-live-editor"};
    X11WindowingSystem windowing_;
    std::vector<bool> told_;
};

// A window deleted while it has the keyboard, as a closed Library window is, leaves Mirvel
// inactive, which the toolkit's own application state never hears of.
TEST_F(WindowingSystemLive, TheActiveStateFollowsTheKeyboardIntoMirvelsWindowAndOutWhenItIsDeleted) {
    EXPECT_FALSE(windowing_.isApplicationActive());

    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Library"));
    window->show();
    ASSERT_TRUE(windowing_.requestActivation(window->winId()));
    ASSERT_TRUE(runEventsUntil([&] { return told_ == std::vector{true}; }));
    EXPECT_TRUE(windowing_.isApplicationActive());

    window.reset();
    ASSERT_TRUE(runEventsUntil([&] { return told_ == std::vector{true, false}; }));
    EXPECT_FALSE(windowing_.isApplicationActive());

    // The editor taking the keyboard back changes nothing more.
    ASSERT_TRUE(editor_.focus());
    EXPECT_FALSE(windowing_.isApplicationActive());
    EXPECT_EQ(told_, (std::vector{true, false}));
}

// A window that does not accept the keyboard is not given it, even when asked for on the user's
// behalf; accepting it again, it is given it.
TEST_F(WindowingSystemLive, AWindowThatDoesNotAcceptTheKeyboardIsNotGivenItUntilItAcceptsItAgain) {
    QWidget window;
    const auto id = showOnScreen(window);
    ASSERT_NE(id, 0u);
    const testing::WindowStateProbe& probe = editor_.probe();

    EXPECT_TRUE(probe.asksForTheKeyboard(id));
    windowing_.setAcceptsFocus(id, false);
    // Neither by the input hint nor by the offer of WM_TAKE_FOCUS, during which some managers move
    // the keyboard away from where it was.
    EXPECT_FALSE(probe.asksForTheKeyboard(id));
    ASSERT_TRUE(editor_.focus());
    ASSERT_TRUE(windowing_.requestActivation(id));
    testing::runEventsFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(editor_.focusIsOn(editor_.window())) << "the keyboard left the editor";

    windowing_.setAcceptsFocus(id, true);
    EXPECT_TRUE(probe.asksForTheKeyboard(id));
    ASSERT_TRUE(windowing_.requestActivation(id));
    EXPECT_TRUE(runEventsUntil([&] { return editor_.focusIsOn(id); }));
}

// The toolkit writes the window's WM_HINTS again from its own record whenever it changes one of
// their fields (here its flags, on the shown window): the keyboard refused, or accepted again,
// stays so, and the toolkit's own field, the window group it set, stays too.
TEST_F(WindowingSystemLive, TheToolkitsLaterWritesOfTheHintsKeepTheKeyboardAsItWasSetAndTheirOwnFields) {
    QWidget window;
    const auto id = showOnScreen(window);
    ASSERT_NE(id, 0u);
    const testing::WindowStateProbe& probe = editor_.probe();
    const auto group = probe.windowGroup(id);
    ASSERT_TRUE(group);

    for (const bool accepts : {false, true, false}) {
        SCOPED_TRACE(accepts ? "accepted again" : "refused");
        windowing_.setAcceptsFocus(id, accepts);
        QWindow& handle = *window.windowHandle();
        handle.setFlag(Qt::FramelessWindowHint, !handle.flags().testFlag(Qt::FramelessWindowHint));
        testing::runEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(probe.asksForTheKeyboard(id), accepts);
        EXPECT_EQ(probe.windowGroup(id), group);
    }
}

}  // namespace
}  // namespace mirvel
