/*
 * Feeds review states, grades and review times to the scheduler and compares the new interval, due
 * date, last review and history. Locale and time zone are fixed for these tests, because due dates
 * follow the local calendar and not a fixed count of seconds. The tables cover first reviews,
 * growth, negative and huge intervals and both clock changes. A last test sets the system clock
 * between two direct readings of the time.
 */
#include "StoreTestSupport.h"

#include "store/ReviewScheduler.h"
#include "store/SystemClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace mirvel {
namespace {

constexpr std::int64_t maxDays = std::numeric_limits<std::int64_t>::max();
constexpr double hour = 3600;
constexpr double day = 24 * hour;
// 10:00 in New York on ordinary winter days and on the days before the clocks change.
constexpr Instant winterMorning{789750000};       // 2026-01-10, EST
constexpr Instant beforeSpringForward{794588400};  // 2026-03-07, EST; 2026-03-08 is 23 hours long
constexpr Instant beforeFallBack{815148000};       // 2026-10-31, EDT; 2026-11-01 is 25 hours long

class ReviewSchedulerTest : public ::testing::Test {
protected:
    // Declared before the scheduler, so the defaults are in place when it is built and are
    // restored after it is gone. The 23 and 25 hour cases hold only in a zone with these clock
    // changes.
    testing::ScopedIcuDefaults defaults_{"en_US", "America/New_York"};
    ReviewScheduler scheduler_;
};

TEST_F(ReviewSchedulerTest, GradesGiveIntervalsDueDatesAndHistory) {
    struct Case {
        std::int64_t previousDays;
        ReviewGrade grade;
        Instant reviewedAt;
        std::int64_t expectedDays;
        double expectedSecondsUntilDue;
    };
    // Hard doubles the interval with a minimum of 1, easy triples it with a minimum of 2, and
    // again gives 0, so 3 days become 6, 9 or 0. Negative intervals behave like 0. Results too
    // large for 64 bits stop at the maximum: maxDays / 2 + 1 is 2^62, and doubling it passes the
    // limit by one.
    const std::vector<Case> cases{
        {0, ReviewGrade::hard, winterMorning, 1, day},
        {0, ReviewGrade::easy, winterMorning, 2, 2 * day},
        {0, ReviewGrade::again, winterMorning, 0, 0},
        {3, ReviewGrade::hard, winterMorning, 6, 6 * day},
        {3, ReviewGrade::easy, winterMorning, 9, 9 * day},
        {3, ReviewGrade::again, winterMorning, 0, 0},
        {18, ReviewGrade::easy, winterMorning, 54, 54 * day},
        {-5, ReviewGrade::hard, winterMorning, 1, day},
        {-5, ReviewGrade::easy, winterMorning, 2, 2 * day},
        {std::numeric_limits<std::int64_t>::min(), ReviewGrade::hard, winterMorning, 1, day},
        // Same local time of day across a daylight-saving change.
        {0, ReviewGrade::hard, beforeSpringForward, 1, 23 * hour},
        {0, ReviewGrade::hard, beforeFallBack, 1, 25 * hour},
        // Past the calendar's range the card is due at the review itself.
        {maxDays / 2, ReviewGrade::easy, winterMorning, maxDays, 0},
        {maxDays / 2 + 1, ReviewGrade::hard, winterMorning, maxDays, 0},
    };
    for (const auto& [previousDays, grade, reviewedAt, expectedDays, expectedSecondsUntilDue] : cases) {
        SCOPED_TRACE(::testing::Message() << previousDays << " " << enumName(grade));
        // The old due date and last review lie far from the review time, so a result counted from
        // either of them would fail.
        const ReviewState previous{{ReviewGrade::easy, ReviewGrade::hard}, previousDays, Instant{1}, Instant{2}};
        const auto next = scheduler_.schedule(previous, grade, reviewedAt);
        EXPECT_EQ(next.intervalDays, expectedDays);
        EXPECT_EQ(next.dueDate, reviewedAt.addingSeconds(expectedSecondsUntilDue));
        EXPECT_EQ(next.lastReviewedAt, reviewedAt);
        // The new grade goes to the front and the older ones keep their order.
        EXPECT_EQ(next.easeHistory, (std::vector<ReviewGrade>{grade, ReviewGrade::easy, ReviewGrade::hard}));
    }
}

TEST_F(ReviewSchedulerTest, RepeatedAnswersGrowAsDocumented) {
    struct Case {
        ReviewGrade grade;
        std::vector<std::int64_t> expectedIntervals;
    };
    const std::vector<Case> cases{
        {ReviewGrade::easy, {2, 6, 18, 54}},
        {ReviewGrade::hard, {1, 2, 4, 8}},
        {ReviewGrade::again, {0, 0, 0, 0}},
    };
    for (const auto& [grade, expectedIntervals] : cases) {
        ReviewState state{{}, 0, winterMorning, std::nullopt};
        std::vector<std::int64_t> intervals;
        for (int review = 0; review < 4; ++review) {
            // Each result is the input of the next review, so easy runs 0, 2, 6, 18, 54. The
            // review time stays the same, since the interval depends on the previous interval and
            // the grade.
            state = scheduler_.schedule(state, grade, winterMorning);
            intervals.push_back(state.intervalDays);
        }
        EXPECT_EQ(intervals, expectedIntervals) << enumName(grade);
        EXPECT_EQ(state.easeHistory.size(), 4u);
    }
}

TEST_F(ReviewSchedulerTest, KeepsTheFractionOfTheReviewTime) {
    // The fraction is finer than a millisecond, so a due date cut to whole milliseconds on its way
    // through calendar arithmetic would not match.
    const Instant reviewedAt = winterMorning.addingSeconds(0.123456789);
    const auto next = scheduler_.schedule(ReviewState{}, ReviewGrade::hard, reviewedAt);
    EXPECT_EQ(next.dueDate, reviewedAt.addingSeconds(day));
}

TEST(SystemClock, AnswersTheSystemTime) {
    const Instant before = Instant::now();
    const Instant now = SystemClock().now();
    // Equality is allowed on both sides, because the clock may not advance between two readings.
    EXPECT_GE(now, before);
    EXPECT_LE(now, Instant::now());
}

}  // namespace
}  // namespace mirvel
