/*
 * Computes the schedule that follows an answer: `schedule` takes the interval from `nextInterval`,
 * then derives the due date from it. Nothing is stored here; the caller gets a new state and the
 * old one stays as it was.
 */
#include "store/ReviewScheduler.h"

#include "store/LocalCalendar.h"

#include <algorithm>
#include <limits>

namespace mirvel {
namespace {

// Only a damaged store holds a negative interval, but it must not overflow either.
constexpr std::int64_t saturatingMultiply(std::int64_t days, std::int64_t factor) {
    using Limits = std::numeric_limits<std::int64_t>;
    // Compares by division before multiplying, since signed overflow is undefined. The factor must
    // be positive.
    if (days > Limits::max() / factor) return Limits::max();
    if (days < Limits::min() / factor) return Limits::min();
    return days * factor;
}

}  // namespace

std::int64_t ReviewScheduler::nextInterval(std::int64_t previousDays, ReviewGrade grade) {
    switch (grade) {
    case ReviewGrade::again:
        return 0;
    case ReviewGrade::hard:
        // From 4 days, `hard` gives 8 and `easy` 12. A negative interval is lifted by the minimum:
        // -3 doubled is -6, which becomes 1.
        return previousDays == 0 ? 1 : std::max<std::int64_t>(1, saturatingMultiply(previousDays, 2));
    case ReviewGrade::easy:
        return previousDays == 0 ? 2 : std::max<std::int64_t>(2, saturatingMultiply(previousDays, 3));
    }
    return 0;
}

ReviewState ReviewScheduler::schedule(const ReviewState& state, ReviewGrade grade, Instant now) const {
    const std::int64_t interval = nextInterval(state.intervalDays, grade);
    std::vector<ReviewGrade> history;
    history.reserve(state.easeHistory.size() + 1);
    history.push_back(grade);
    history.insert(history.end(), state.easeHistory.begin(), state.easeHistory.end());
    // If the calendar yields no date, the card falls due at `now` but keeps the computed interval.
    return ReviewState{
        .easeHistory = std::move(history),
        .intervalDays = interval,
        .dueDate = interval == 0 ? now : LocalCalendar::addingDays(now, interval).value_or(now),
        .lastReviewedAt = now,
    };
}

}  // namespace mirvel
