#pragma once

#include "core/Instant.h"
#include "core/Json.h"
#include "model/ReviewGrade.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirvel {

// The review schedule of one card.
struct ReviewState {
    // Every grade given so far, newest first.
    std::vector<ReviewGrade> easeHistory;
    std::int64_t intervalDays = 0;
    Instant dueDate;
    std::optional<Instant> lastReviewedAt;

    bool operator==(const ReviewState&) const = default;
    json::Json toJson() const;
    static std::optional<ReviewState> fromJson(const json::Json& value);
};

}  // namespace mirvel
