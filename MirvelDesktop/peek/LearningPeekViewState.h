#pragma once

#include "model/ScenarioCard.h"

#include <string>
#include <variant>

namespace mirvel {

// What the learning peek shows: one saved card, the failure to read the cards, or the message
// of an empty store. Two states are equal when their cases and payloads are.
class LearningPeekViewState {
public:
    enum class Kind { loaded, failed, empty };

    static LearningPeekViewState loaded(ScenarioCard card) { return {std::move(card)}; }
    static LearningPeekViewState failed(std::string message) { return {std::move(message)}; }
    static LearningPeekViewState empty() { return {std::monostate{}}; }

    Kind kind() const;
    // The card of `loaded`; nothing otherwise.
    const ScenarioCard* card() const { return std::get_if<ScenarioCard>(&payload_); }
    // The store's own description of the failure, shown unchanged; nothing otherwise.
    const std::string* failureMessage() const { return std::get_if<std::string>(&payload_); }

    bool operator==(const LearningPeekViewState&) const = default;

private:
    using Payload = std::variant<std::monostate, ScenarioCard, std::string>;

    LearningPeekViewState(Payload payload) : payload_(std::move(payload)) {}

    Payload payload_;
};

}  // namespace mirvel
