#pragma once

#include "panel/views/PartialAnswerReader.h"
#include "panel/views/StreamingAnswerReader.h"

#include <optional>
#include <string>
#include <vector>

namespace mirvel::testing {

// Every field a reader of a half-received answer gives in a layout, to compare two readers.
struct StreamingAnswerFields {
    std::optional<std::string> primary;
    std::optional<std::string> supporting;
    std::optional<std::string> translation;
    std::optional<std::vector<std::string>> alternatives;
    std::optional<CandidateCardContent> card;

    static StreamingAnswerFields of(StreamingAnswerReader& reader, InteractionMode mode) {
        return {reader.primaryText(mode), reader.supportingText(mode), reader.translationText(),
                reader.stringArrayValue("alternatives"),
                reader.candidateCardValue(partialAnswer::candidateCardKey(mode))};
    }

    bool operator==(const StreamingAnswerFields&) const = default;
};

}  // namespace mirvel::testing
