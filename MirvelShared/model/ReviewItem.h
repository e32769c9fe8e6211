#pragma once

#include "model/ReviewState.h"
#include "model/ScenarioCard.h"

namespace mirvel {

// A card with its schedule; its identity is the card's id.
struct ReviewItem {
    ScenarioCard card;
    ReviewState reviewState;

    const Uuid& id() const { return card.id; }
    bool operator==(const ReviewItem&) const = default;
};

}  // namespace mirvel
