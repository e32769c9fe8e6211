#pragma once

#include "model/ReviewItem.h"

#include <optional>
#include <vector>

namespace mirvel {

// The one way to the saved cards and their review schedules. Main thread only; every operation
// is synchronous and may throw.
class ScenarioCardRepository {
public:
    virtual ~ScenarioCardRepository() = default;

    // Newest first.
    virtual std::vector<ScenarioCard> fetchCards() = 0;
    // The cards due at or before the instant with their schedules, earliest due first.
    virtual std::vector<ReviewItem> fetchDueReviewItems(Instant asOf) = 0;
    virtual std::optional<ReviewState> reviewState(const Uuid& cardID) = 0;
    virtual std::optional<ScenarioCard> card(const Uuid& id) = 0;
    // Stores the card, replacing one with the same id; a new card gets a fresh review state,
    // an existing one keeps its schedule.
    virtual void save(const ScenarioCard& card) = 0;
    // Sets the note as given, nothing clearing it; an unknown id changes nothing.
    virtual void updateUserNote(const std::optional<Text>& note, const Uuid& cardID) = 0;
    // Removes the card and its review state; an unknown id changes nothing.
    virtual void deleteCard(const Uuid& id) = 0;
    // Replaces the schedule of a stored card; an unknown id changes nothing.
    virtual void saveReviewState(const Uuid& cardID, const ReviewState& state) = 0;
};

// The schedule of a card just saved: no history, no interval, due at this moment of the system
// clock.
ReviewState makeFreshReviewState();

}  // namespace mirvel
