#pragma once

#include "core/Instant.h"
#include "model/AssistanceOutcome.h"
#include "model/ScenarioCard.h"

#include <optional>

namespace mirvel {

// Turns a finished answer into a card to save. Pure apart from the card's new random id.
class ScenarioCardFactory {
public:
    // Nothing when the answer suggests no card.
    std::optional<ScenarioCard> makeCard(const AssistanceOutcome& outcome, Instant createdAt) const;
};

}  // namespace mirvel
