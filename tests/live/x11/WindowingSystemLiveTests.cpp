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

}  // namespace
}  // namespace mirvel
