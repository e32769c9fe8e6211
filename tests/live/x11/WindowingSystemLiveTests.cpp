#include "LiveDesktop.h"

#include <QWidget>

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
    window.setWindowTitle(QStringLiteral("Panel"));
    window.show();
    const auto id = window.winId();
    const testing::WindowStateProbe& probe = editor_.probe();
    ASSERT_TRUE(runEventsUntil([&] { return probe.isViewable(id); }));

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

}  // namespace
}  // namespace mirvel
