#include "StandInWindow.h"
#include "floating/PanelPlacement.h"
#include "floating/ScreenChoice.h"
#include "platform/simulated/RecordingLog.h"
#include "platform/simulated/SimulatedScreens.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::StandInWindow;

constexpr ScreenSize panelSize{460, 900};

TEST(ClampPlacement, FitsTheWorkedExamples) {
    // The margin is 12 on each side: 1440 x 875 leaves 1416 x 851. The height is cut from 900 to
    // 851, which sets adjusted, and x is 12 + (1416 - 460) / 2 = 490.
    EXPECT_EQ(clampPlacement(panelSize, std::nullopt, {0, 25, 1440, 875}),
              (PanelPlacement{{490, 37, 460, 851}, {12, 37, 1416, 851}, true}));
    // Here the whole panel fits, so it is only centred: y is 12 + (1031 - 900) / 2 = 77.5.
    // Fractions are kept at this stage.
    EXPECT_EQ(clampPlacement(panelSize, std::nullopt, {0, 0, 1920, 1055}),
              (PanelPlacement{{730, 77.5, 460, 900}, {12, 12, 1896, 1031}, false}));
}

TEST(ClampPlacement, PullsAShownPanelBackInsideAtEveryEdge) {
    const ScreenRect visible{0, 0, 1920, 1055};
    struct Case {
        const char* name;
        ScreenRect current;
        ScreenRect expected;
    };
    // The limits follow from the available area {12, 12, 1896, 1031}: x ends at 12 + 1896 - 460 =
    // 1448 and y at 12 + 1031 - 900 = 143. Only the coordinate that is out of range changes.
    const Case cases[] = {
        {"off the left", {-300, 100, 460, 900}, {12, 100, 460, 900}},
        {"off the right", {1700, 100, 460, 900}, {1448, 100, 460, 900}},
        {"off the bottom", {400, -200, 460, 900}, {400, 12, 460, 900}},
        {"off the top", {400, 500, 460, 900}, {400, 143, 460, 900}},
        {"inside", {400, 100, 460, 900}, {400, 100, 460, 900}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto placement = clampPlacement(panelSize, each.current, visible);
        EXPECT_EQ(placement.frame, each.expected);
        EXPECT_EQ(placement.adjusted, each.current != each.expected);
    }
    // A shown panel of another size returns to the requested one, keeping its origin; that is
    // no adjustment of the request.
    EXPECT_EQ(clampPlacement(panelSize, ScreenRect{400, 100, 300, 500}, visible),
              (PanelPlacement{{400, 100, 460, 900}, {12, 12, 1896, 1031}, false}));
}

TEST(ClampPlacement, ShrinksOnTinyScreensButNeverBelowOnePoint) {
    // Two margins of 12 do not fit into a width of 20, so the available width becomes 0 at the
    // middle, x = 10, instead of negative. The frame still gets a width of 1.
    const auto narrow = clampPlacement(panelSize, std::nullopt, {0, 0, 20, 1055});
    EXPECT_EQ(narrow.available, (ScreenRect{10, 12, 0, 1031}));
    EXPECT_EQ(narrow.frame, (ScreenRect{10, 77.5, 1, 900}));

    // An empty visible frame also gives a usable frame of one point by one.
    EXPECT_EQ(clampPlacement(panelSize, std::nullopt, {}).frame, (ScreenRect{0, 0, 1, 1}));
}

// Two screens side by side, the primary (1440 x 900, a 25-point bar at its top) on the left and
// a second one (1280 x 800) on its right, bottom-aligned.
SimulatedScreens twoScreens() {
    SimulatedScreens screens;
    // Each entry has a name, the full frame and the visible frame. As y grows upward, the bar at
    // the top lowers the visible height to 875 and leaves the origin at 0.
    screens.layout = {
        {"Primary", {0, 0, 1440, 900}, {0, 0, 1440, 875}},
        {"Second", {1440, 0, 1280, 800}, {1440, 0, 1280, 800}},
    };
    // The line about which y is mirrored between the two coordinate systems.
    screens.primaryBottom = 900;
    return screens;
}

TEST(ScreenUnderMouse, ChoosesThePointersScreenElseTheMainElseTheFirst) {
    SimulatedScreens screens = twoScreens();
    screens.mouse = {1500, 400};
    EXPECT_EQ(screenUnderMouse(screens)->localizedName, "Second");
    // The left and top edges belong to a screen; its right and bottom edges do not.
    screens.mouse = {1440, 800};
    EXPECT_EQ(screenUnderMouse(screens)->localizedName, "Second");
    screens.mouse = {1439, 900};
    EXPECT_EQ(screenUnderMouse(screens)->localizedName, "Primary");

    // Neither point is on a screen: y = 0 is the excluded bottom edge, and 850 lies above the
    // second screen's height of 800. The main screen is then used, and without one the first in
    // the layout.
    screens.mainIndex = 1;
    screens.mouse = {100, 0};
    EXPECT_EQ(screenUnderMouse(screens)->localizedName, "Second");
    screens.mouse = {1500, 850};
    EXPECT_EQ(screenUnderMouse(screens)->localizedName, "Second");
    screens.mainIndex.reset();
    EXPECT_EQ(screenUnderMouse(screens)->localizedName, "Primary");
    screens.layout.clear();
    EXPECT_EQ(screenUnderMouse(screens), std::nullopt);
}

TEST(ScreenSpace, MirrorsWindowGeometryAboutThePrimaryScreensBottom) {
    const ScreenSpace space(900);
    // The mirrored y is 900 - 12 - 851 = 37. The same formula serves both directions, since the
    // height is subtracted each time; a point has no height, so 0 becomes 900.
    EXPECT_EQ(space.fromWindowGeometry(QRect(490, 12, 460, 851)), (ScreenRect{490, 37, 460, 851}));
    EXPECT_EQ(space.toWindowGeometry({490, 37, 460, 851}), QRect(490, 12, 460, 851));
    EXPECT_EQ(space.fromWindowPoint(QPoint(100, 0)), (ScreenPoint{100, 900}));
}

class PlacePanelTest : public ::testing::Test {
protected:
    SimulatedScreens screens = twoScreens();
    StandInWindow window;
    // Declared before the logger, which is built from it.
    RecordingLog log;
    Logger logger{log, "AssistPanel"};
};

TEST_F(PlacePanelTest, AHiddenPanelOpensCentredOnThePointersScreenAndLogsTheClamp) {
    screens.mouse = {100, 100};
    placePanel(window, panelSize, screens, logger);
    // (490, 12, 460, 851) in the primary's visible frame, in the window system's coordinates.
    EXPECT_EQ(window.record->frame, QRect(490, 37, 460, 851));
    EXPECT_EQ(window.record->lockedSize, QSize(460, 851));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::debug);
    EXPECT_EQ(log.entries()[0].message,
              "Clamped assist panel placement. Requested content size: w 460.0, h 900.0. Requested frame size: w "
              "460.0, h 900.0. Final content size: w 460.0, h 851.0. Final frame: x 490.0, y 12.0, w 460.0, h "
              "851.0. Visible frame: x 0.0, y 0.0, w 1440.0, h 875.0. Screen: Primary.");

    // The second screen's available area is {1452, 12, 1256, 776}, so the panel is centred at x =
    // 1452 + 398 = 1850 and y = 50, which is 900 - 50 - 700 = 150 in window coordinates. Nothing
    // was clamped, so the log still has one entry.
    screens.mouse = {2000, 100};
    placePanel(window, {460, 700}, screens, logger);
    EXPECT_EQ(window.record->frame, QRect(1850, 150, 460, 700));
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(PlacePanelTest, AShownPanelStaysOnItsOwnScreen) {
    // The pointer is on the primary screen, but a shown panel is kept where it is. Clamping to the
    // pointer's screen would have pulled x back to 12 + 1416 - 460 = 968.
    window.record->shown = true;
    window.record->frame = QRect(1500, 150, 460, 700);
    screens.mouse = {100, 100};
    placePanel(window, {460, 700}, screens, logger);
    EXPECT_EQ(window.record->frame, QRect(1500, 150, 460, 700));
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace mirvel
