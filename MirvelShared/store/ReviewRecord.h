#pragma once

#include "model/ReviewState.h"
#include "core/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirvel {

// The stored form of one card's review schedule; it belongs to the card whose `id` is `cardID`.
struct ReviewRecord {
    Uuid cardID;
    std::int64_t intervalDays = 0;
    Instant dueDate;
    std::optional<Instant> lastReviewedAt;
    // The grade names packed as a JSON array, newest first.
    std::string easeHistoryData;

    ReviewRecord() = default;
    ReviewRecord(const Uuid& cardID, const ReviewState& state);

    // Overwrites the schedule; `cardID` never changes.
    void update(const ReviewState& state);
    ReviewState reviewState() const;

    bool operator==(const ReviewRecord&) const = default;
};

}  // namespace mirvel
