#pragma once

// A writing answer as a model streams it, for the panel's benchmarks.

#include "model/AssistanceRequest.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace mirvel::benchSamples {

inline constexpr std::string_view plainSentence =
    "I wanted to follow up on the proposal we discussed and share a few thoughts. ";
// Typographic apostrophes and dashes, as models write them: the text is no longer ASCII.
inline constexpr std::string_view typographicSentence =
    "I\u2019d like to follow up on the proposal we discussed \u2014 and share a few thoughts. ";

// A writing answer of about `bytes` bytes, in the template's order, shaped like a real one: the
// rewrite, three alternatives, the rationale and the card share the length.
inline std::string writingAnswer(std::size_t bytes, std::string_view sentence = plainSentence) {
    const auto prose = [&](std::size_t length) {
        std::string text;
        while (text.size() + sentence.size() <= std::max(length, sentence.size())) text += sentence;
        text.pop_back();  // the sentence's closing space
        return text;
    };
    const std::size_t share = bytes / 8;
    return R"({"primarySuggestion": ")" + prose(2 * share) + R"(", "alternatives": [")" + prose(share) + R"(", ")" +
           prose(share) + R"(", ")" + prose(share) + R"("], "explanation": ")" + prose(share) +
           R"(", "learningInsight": {"headlinePhrase": "follow up", "explanation": ")" + prose(share) +
           R"(", "usageNote": "Common in email.", "toneRegisterNote": "Neutral.", "examples": [")" +
           prose(share / 2) + R"(", "I'll follow up tomorrow."]}})";
}

inline SelectionContext writingSelection() {
    return SelectionContext{.selectedText = "hey, did u see the proposal?",
                            .editability = SelectionEditability::editable,
                            .selectionLength = 28};
}

inline AssistanceRequest writingRequest() {
    return AssistanceRequest{.context = writingSelection(),
                             .detectedMode = InteractionMode::writing,
                             .effectiveMode = InteractionMode::writing};
}

}  // namespace mirvel::benchSamples
