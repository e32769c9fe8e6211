/*
 * Checks the arithmetic that sizes and places the peek, using plain rectangles and no window.
 * fittingContentSize takes the visible frame, the kind of content and a measuring callback, and
 * its result is what peekFrame then places in the frame. The expected numbers follow from margins
 * of 12 points at the sides and 80 above and below.
 */
#include "PeekTestSupport.h"
#include "peek/LearningPeekSizing.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// The visible frame of a 1440 x 900 screen below a 25-point top bar.
constexpr ScreenRect laptop{0, 0, 1440, 875};

struct SizeCase {
    std::string name;
    LearningPeekContentKind kind;
    double contentHeight;
    double expectedHeight;
};

class LearningPeekSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LearningPeekSize, FitsTheContentBetweenTheLimitsOfItsKind) {
    const SizeCase& test = GetParam();
    // Filled by the callback, to show what the content was asked to fit.
    double proposedWidth = 0, proposedLimit = 0;
    const ScreenSize size = fittingContentSize(laptop, test.kind, [&](double width, double limit) {
        proposedWidth = width;
        proposedLimit = limit;
        return test.contentHeight;
    });
    EXPECT_EQ(size, (ScreenSize{340, test.expectedHeight}));
    EXPECT_EQ(proposedWidth, 340);
    // 875 less two margins of 80 leaves 715, the most that may be offered for this screen.
    EXPECT_LE(proposedLimit, 715);
}

using Kind = LearningPeekContentKind;

// Cards get at least 196 and at most 715, and 300.2 rounds up to 301. An expanded card stops
// earlier, at 0.7 × 875 = 612.5. The message kinds ignore the measured height.
INSTANTIATE_TEST_SUITE_P(
    Cases, LearningPeekSize,
    ::testing::Values(SizeCase{"short card grows to its minimum", Kind::collapsedCard, 120, 196},
                      SizeCase{"card as high as its content rounded up", Kind::collapsedCard, 300.2, 301},
                      SizeCase{"long card stops at the margins", Kind::collapsedCard, 2000, 715},
                      SizeCase{"expanded card stops at seven tenths", Kind::expandedCard, 2000, 612.5},
                      SizeCase{"short expanded card keeps the minimum", Kind::expandedCard, 150, 196},
                      SizeCase{"failure message is fixed", Kind::failed, 400, 152},
                      SizeCase{"short failure message is fixed too", Kind::failed, 60, 152},
                      SizeCase{"empty message is fixed", Kind::empty, 400, 184}),
    testing::caseName<SizeCase>);

// The frame's own origin counts: x is (1440 - 340) / 2 = 550, and y is 25 + (875 - 196) / 2 =
// 364.5.
TEST(LearningPeekPlacement, CentresThePeekInTheVisibleFrame) {
    const ScreenRect frame = peekFrame({0, 25, 1440, 875}, {340, 196});
    EXPECT_EQ(frame, (ScreenRect{550, 364.5, 340, 196}));
}

// 300 less two margins of 12 gives 276, and x is 100 + 12 = 112.
TEST(LearningPeekPlacement, ANarrowScreenGivesANarrowerPeekAtItsLeftMargin) {
    constexpr ScreenRect narrow{100, 0, 300, 875};
    const ScreenSize size = fittingContentSize(narrow, Kind::empty, [](double, double) { return 0.0; });
    EXPECT_EQ(size, (ScreenSize{276, 184}));
    EXPECT_EQ(peekFrame(narrow, size), (ScreenRect{112, 345.5, 276, 184}));
}

// Both sides would go negative, 20 - 24 and 100 - 160, and are held at 0. The origin stays at the
// margins, (12, 80), and peekFrame shrinks an oversized request too.
TEST(LearningPeekPlacement, AScreenSmallerThanTheMarginsLetsTheLeftAndBottomMarginsWin) {
    constexpr ScreenRect tiny{0, 0, 20, 100};
    const ScreenSize size = fittingContentSize(tiny, Kind::failed, [](double, double) { return 500.0; });
    EXPECT_EQ(size, (ScreenSize{0, 0}));
    EXPECT_EQ(peekFrame(tiny, {340, 152}), (ScreenRect{12, 80, 0, 0}));
}

}  // namespace
}  // namespace mirvel
