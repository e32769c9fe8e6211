#pragma once

#include "model/CandidateCardContent.h"

#include <optional>
#include <string>

namespace mirvel {

// The suggested learning card: ready with the card, pending, or hidden (shown not at all).
struct StreamingAssistCandidateCardState {
    enum class Kind { ready, pending, hidden };

    Kind kind = Kind::pending;
    std::optional<CandidateCardContent> card;

    static StreamingAssistCandidateCardState ready(CandidateCardContent card) { return {Kind::ready, std::move(card)}; }
    static StreamingAssistCandidateCardState pending() { return {Kind::pending, std::nullopt}; }
    static StreamingAssistCandidateCardState hidden() { return {Kind::hidden, std::nullopt}; }

    bool operator==(const StreamingAssistCandidateCardState&) const = default;
};

// The card section, with the Save button's two flags: a card still streaming can be neither
// saved nor saved already; a finished answer's flags come from the panel.
struct StreamingAssistCandidateCardSection {
    StreamingAssistCandidateCardState state;
    std::string pendingLabel;
    bool canSave = false;
    bool isSaved = false;

    bool operator==(const StreamingAssistCandidateCardSection&) const = default;
};

}  // namespace mirvel
