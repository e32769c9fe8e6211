#pragma once

#include "peek/LearningPeekViewState.h"

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// What the card of the peek shows, collapsed or expanded.
struct LearningPeekCardPlan {
    // Shown under their titles, with the saved caption, only while the card is expanded.
    struct Details {
        std::string usageTitle;
        std::string usageNote;
        std::string toneTitle;
        std::string toneNote;
        std::string savedCaption;
        bool operator==(const Details&) const = default;
    };

    std::string headline;
    std::string explanation;
    // All examples while expanded, else the first one only; in the card's order.
    std::vector<std::string> visibleExamples;
    std::optional<Details> details;
    bool isExpanded = false;
    // The expand control: "More" with a downward chevron, or "Less" with an upward one.
    std::string expandTitle;
    std::string expandSymbol;

    static LearningPeekCardPlan make(const ScenarioCard& card, bool isExpanded);
    bool operator==(const LearningPeekCardPlan&) const = default;
};

// What the peek shows for a state of its model: the card, the failure message or the message
// of an empty store.
struct LearningPeekContentPlan {
    enum class Kind { card, failureMessage, emptyMessage };

    Kind kind = Kind::emptyMessage;
    // The card of `card`.
    std::optional<LearningPeekCardPlan> card;
    // The texts of the two messages.
    std::string title;
    std::string message;

    static LearningPeekContentPlan make(const LearningPeekViewState& state, bool isExpanded);
    bool operator==(const LearningPeekContentPlan&) const = default;
};

}  // namespace mirvel
