#include "floating/ContentRounding.h"
#include "floating/MirvelAssistWindow.h"
#include "floating/MirvelFloatingPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Widgets without a display: the offscreen platform keeps geometry, flags and visibility. The
// application lives to the end of the process; Qt cannot be torn down among the exit handlers.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_panel_windows";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class FloatingWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
};

TEST_F(FloatingWindowTest, TheTwoKindsFloatOrNotAndOnlyThePanelStaysOutOfTheTaskBar) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::translucent);
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.isFloatingLevel());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel.isMovableByBackground());
    EXPECT_EQ(panel.windowTitle(), "Mirvel");
    EXPECT_EQ(panel.size(), QSize(460, 900));

    MirvelFloatingPanel peek(QSize(340, 184), true, WindowFill::opaque);
    EXPECT_FALSE(peek.isMovableByBackground());
    EXPECT_FALSE(peek.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(peek.autoFillBackground());

    MirvelAssistWindow window(QSize(460, 900), WindowFill::translucent);
    EXPECT_EQ(window.windowType(), Qt::Window);
    EXPECT_FALSE(window.isFloatingLevel());
    EXPECT_TRUE(window.isMovableByBackground());
}

TEST_F(FloatingWindowTest, EscapeHidesTheWindowAndShowingItAgainKeepsItsContent) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::opaque);
    auto* content = new QLabel("answer");
    panel.setContent(content);
    panel.orderFront(false);
    ASSERT_TRUE(panel.isShown());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&panel, &escape);
    EXPECT_FALSE(panel.isShown());

    panel.orderFront(true);
    EXPECT_TRUE(panel.isShown());
    EXPECT_EQ(content->parentWidget(), &panel);
    EXPECT_TRUE(content->isVisible());
}

TEST_F(FloatingWindowTest, ContentMovesBetweenWindowsAndTheLevelChangesWhileShown) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::opaque);
    MirvelAssistWindow window(QSize(460, 900), WindowFill::opaque);
    QLabel content("answer");
    panel.setContent(&content);
    panel.setContent(nullptr);
    EXPECT_EQ(content.parentWidget(), nullptr);
    window.setContent(&content);
    EXPECT_EQ(content.parentWidget(), &window);

    window.orderFront(false);
    window.setFloatingLevel(true);
    EXPECT_TRUE(window.isFloatingLevel());
    EXPECT_TRUE(window.isShown());
    window.setFloatingLevel(false);
    EXPECT_FALSE(window.isFloatingLevel());
    EXPECT_TRUE(window.isShown());
    window.setContent(nullptr);
}

TEST_F(FloatingWindowTest, LockedWindowsCannotBeResized) {
    MirvelFloatingPanel panel(QSize(460, 900), false, WindowFill::opaque);
    panel.lockContentSize(QSize(460, 851));
    EXPECT_EQ(panel.minimumSize(), QSize(460, 851));
    EXPECT_EQ(panel.maximumSize(), QSize(460, 851));
}

TEST_F(FloatingWindowTest, RoundedContentIsClippedToItsCornersAtEverySize) {
    MirvelFloatingPanel peek(QSize(340, 184), true, WindowFill::opaque);
    auto* view = new QLabel("card");
    peek.setContent(view);
    applyContentRounding(peek, *view);
    peek.resize(340, 300);
    peek.show();
    EXPECT_FALSE(peek.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(peek.mask().contains(QPoint(170, 150)));
    EXPECT_TRUE(peek.mask().contains(QPoint(170, 299)));
    EXPECT_FALSE(peek.mask().contains(QPoint(339, 299)));
}

}  // namespace
}  // namespace mirvel
