#pragma once

#include "model/CandidateCardContent.h"

namespace mirvel {

// Help for text the user is reading.
struct ReadingAssistResult {
    std::optional<Text> translation;
    Text meaning;
    Text usage;
    std::vector<Text> alternatives;
    std::optional<CandidateCardContent> saveSuggestion;

    bool operator==(const ReadingAssistResult&) const = default;
    json::Json toJson() const;
    static std::optional<ReadingAssistResult> fromJson(const json::Json& value);
};

}  // namespace mirvel
