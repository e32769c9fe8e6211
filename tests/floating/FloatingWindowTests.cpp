/*
 * Runs the real panel and assist window widgets on Qt's offscreen platform, with a simulated
 * windowing system that keeps what it was told about keyboard focus. The fixture makes sure an
 * application object exists before a test builds its first widget, and gives each test its own
 * simulated system. The tests drive the windows through their own methods or through events sent
 * directly, so results can be checked at once without running an event loop.
 */
#include "floating/ContentRounding.h"
#include "floating/MirvelAssistWindow.h"
#include "floating/MirvelFloatingPanel.h"
#include "platform/simulated/SimulatedWindowingSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace mirvel {
namespace {

// Widgets without a display: the offscreen platform keeps geometry, flags and visibility. The
// application lives to the end of the process; Qt cannot be torn down among the exit handlers.
void ensureApplication() {
    // Qt allows one application object per process, so later tests reuse the first one.
    if (QCoreApplication::instance()) return;
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that; it replaces a value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes argc by reference and needs it and argv to stay valid for as long as it
    // lives, hence the static storage.
    static int argc = 1;
    static char name[] = "test_panel_windows";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class FloatingWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    std::shared_ptr<SimulatedWindowingSystem> windowing_ = std::make_shared<SimulatedWindowingSystem>();
};

TEST_F(FloatingWindowTest, TheTwoKindsFloatOrNotAndOnlyThePanelStaysOutOfTheTaskBar) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::translucent, windowing_);
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.isFloatingLevel());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel.isMovableByBackground());
    EXPECT_EQ(panel.windowTitle(), "Mirvel");
    EXPECT_EQ(panel.size(), QSize(460, 900));

    // The second argument, true here and false above, is what turns off moving by the background.
    // An opaque fill paints its own background instead of asking for a translucent one.
    MirvelFloatingPanel peek(QSize(340, 184), true, WindowFill::opaque, windowing_);
    EXPECT_FALSE(peek.isMovableByBackground());
    EXPECT_FALSE(peek.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(peek.autoFillBackground());

    MirvelAssistWindow window(QSize(460, 900), WindowFill::translucent, windowing_);
    EXPECT_EQ(window.windowType(), Qt::Window);
    EXPECT_FALSE(window.isFloatingLevel());
    EXPECT_TRUE(window.isMovableByBackground());
}

TEST_F(FloatingWindowTest, EscapeHidesTheWindowAndShowingItAgainKeepsItsContent) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::opaque, windowing_);
    // The label becomes a child of the panel, which then deletes it, so the test does not.
    auto* content = new QLabel("answer");
    panel.setContent(content);
    panel.orderFront(false);
    ASSERT_TRUE(panel.isShown());

    // The event goes straight to the panel, so the outcome does not depend on which widget has the
    // focus offscreen.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&panel, &escape);
    EXPECT_FALSE(panel.isShown());

    panel.orderFront(true);
    EXPECT_TRUE(panel.isShown());
    // Hiding must neither detach the content nor leave it hidden when the panel returns.
    EXPECT_EQ(content->parentWidget(), &panel);
    EXPECT_TRUE(content->isVisible());
}

TEST_F(FloatingWindowTest, ContentMovesBetweenWindowsAndTheLevelChangesWhileShown) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::opaque, windowing_);
    MirvelAssistWindow window(QSize(460, 900), WindowFill::opaque, windowing_);
    QLabel content("answer");
    panel.setContent(&content);
    // Passing null hands the content back without a parent and without deleting it; only that
    // makes it possible to give the same widget to another window.
    panel.setContent(nullptr);
    EXPECT_EQ(content.parentWidget(), nullptr);
    window.setContent(&content);
    EXPECT_EQ(content.parentWidget(), &window);

    window.orderFront(false);
    // Qt hides a widget when its window flags are changed, so a shown window has to be shown again
    // after a change of level; both directions are checked.
    window.setFloatingLevel(true);
    EXPECT_TRUE(window.isFloatingLevel());
    EXPECT_TRUE(window.isShown());
    window.setFloatingLevel(false);
    EXPECT_FALSE(window.isFloatingLevel());
    EXPECT_TRUE(window.isShown());
    // The label lives on the stack, so it is taken out before the end of the scope and no window
    // still has it as content.
    window.setContent(nullptr);
}

// Brought to the front without the keyboard, either kind of window accepts none, so that no
// window manager can hand it the keyboard; brought with it, or clicked into, it accepts it.
TEST_F(FloatingWindowTest, BroughtWithoutTheKeyboardAWindowAcceptsNoneUntilBroughtWithItOrClickedInto) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::opaque, windowing_);
    MirvelAssistWindow window(QSize(460, 900), WindowFill::opaque, windowing_);
    for (FloatingWindowWidget* shown : std::initializer_list<FloatingWindowWidget*>{&panel, &window}) {
        // Reads the last answer given to the windowing system for this window and requires Qt's
        // own flag to agree with it. The id is asked for on each call, and at() throws if the
        // system was never told about that id.
        const auto acceptsFocus = [&] {
            const bool told = windowing_->acceptsFocus.at(shown->winId());
            EXPECT_EQ(told, !shown->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
            return told;
        };
        shown->orderFront(false);
        EXPECT_FALSE(acceptsFocus());
        shown->orderFront(false);
        EXPECT_FALSE(acceptsFocus()) << "a window already shown comes to the front as it came first";

        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The press is sent to the native window's QWindow, where a real click arrives first, and
        // not to the widget. The handle exists because the window has already been shown.
        QApplication::sendEvent(shown->windowHandle(), &press);
        EXPECT_TRUE(acceptsFocus());

        // The permission gained by the click does not last: coming forward without the keyboard
        // withdraws it again.
        shown->orderFront(false);
        EXPECT_FALSE(acceptsFocus());
        shown->orderFront(true);
        EXPECT_TRUE(acceptsFocus());
        shown->orderOut();
    }
}

TEST_F(FloatingWindowTest, LockedWindowsCannotBeResized) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::opaque, windowing_);
    // Equal minimum and maximum sizes are what leave no room for resizing.
    panel.lockContentSize(QSize(460, 851));
    EXPECT_EQ(panel.minimumSize(), QSize(460, 851));
    EXPECT_EQ(panel.maximumSize(), QSize(460, 851));
}

TEST_F(FloatingWindowTest, RoundedContentIsClippedToItsCornersAtEverySize) {
    MirvelFloatingPanel peek(QSize(340, 184), true, WindowFill::opaque, windowing_);
    auto* view = new QLabel("card");
    peek.setContent(view);
    applyContentRounding(peek, *view);
    // The rounding was applied at a height of 184, so the mask must follow this later change to
    // 300.
    peek.resize(340, 300);
    peek.show();
    // The corner pixels (0, 0) and (339, 299) are cut away, while the centre and the middle of the
    // bottom row stay. A mask left at the old height would end at row 183 and miss (170, 299).
    EXPECT_FALSE(peek.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(peek.mask().contains(QPoint(170, 150)));
    EXPECT_TRUE(peek.mask().contains(QPoint(170, 299)));
    EXPECT_FALSE(peek.mask().contains(QPoint(339, 299)));
}

}  // namespace
}  // namespace mirvel
