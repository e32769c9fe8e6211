#pragma once

#include "model/CandidateCardContent.h"

namespace mirvel {

// Help for text the user is writing.
struct WritingAssistResult {
    Text primarySuggestion;
    std::vector<Text> alternatives;
    Text explanation;
    std::optional<CandidateCardContent> learningInsight;

    bool operator==(const WritingAssistResult&) const = default;
    json::Json toJson() const;
    static std::optional<WritingAssistResult> fromJson(const json::Json& value);
};

}  // namespace mirvel
