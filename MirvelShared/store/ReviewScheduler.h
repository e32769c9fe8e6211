#pragma once

#include "model/ReviewGrade.h"
#include "model/ReviewState.h"

#include <cstdint>

namespace mirvel {

// Turns a review answer into the card's next schedule. Stateless; safe on any thread.
class ReviewScheduler {
public:
    // The new interval, the due date that many calendar days after `now` in the user's time
    // zone (the same local time of day), `now` as the last review, and the grade put in front of
    // the history.
    ReviewState schedule(const ReviewState& state, ReviewGrade grade, Instant now) const;

    // `again` restarts at 0; `hard` doubles and `easy` triples, at least 1 and 2 days. Intervals
    // past the 64-bit range stay at its largest value.
    static std::int64_t nextInterval(std::int64_t previousDays, ReviewGrade grade);
};

}  // namespace mirvel
