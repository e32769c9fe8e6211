#pragma once

#include "core/Json.h"

#include <vector>

namespace mirvel {

// A suggested learning card carried by an answer.
struct CandidateCardContent {
    Text headlinePhrase;
    Text explanation;
    Text usageNote;
    Text toneRegisterNote;
    std::vector<Text> examples;

    bool operator==(const CandidateCardContent&) const = default;
    json::Json toJson() const;
    static std::optional<CandidateCardContent> fromJson(const json::Json& value);
};

}  // namespace mirvel
