#pragma once

#include "model/CandidateCardContent.h"
#include "model/InteractionMode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pieces of the reader of a half-received answer (StreamingAnswerReader): the beginning of
// the JSON object the prompt asks for, cut off anywhere. A value is read only once it is
// complete in the text and decodes by the JSON rules.
//
// Positions are byte offsets into UTF-8 text.
namespace mirvel::partialAnswer {

// Where the value of the first occurrence of the quoted key starts: after the next colon,
// whatever stands between, and the white space after it. Nothing when the text ends first.
std::optional<std::size_t> locateValue(std::string_view key, std::string_view text);

// The decoded text of the complete JSON string literal that starts at `start` (a double quote).
// Nothing when its closing quote has not arrived, or when it holds anything JSON does not allow:
// an unknown escape, a raw control character, a lone surrogate, malformed UTF-8.
std::optional<std::string> decodeStringLiteral(std::string_view text, std::size_t start);

// The bracketed fragment that starts at `start` with `open`, through its matching `close`;
// brackets inside strings do not count. Nothing when the text ends first.
std::optional<std::string_view> closedFragment(std::string_view text, std::size_t start, char open, char close);

// The texts of a whole list fragment, each trimmed, blank ones dropped; possibly empty. Nothing
// for a list holding anything but texts.
std::optional<std::vector<std::string>> stringList(std::string_view fragment);

// The learning card of a whole object fragment, in the card's exact JSON form only (all five
// fields, with their types; other keys ignored); texts as decoded.
std::optional<CandidateCardContent> candidateCard(std::string_view fragment);

// The card's key in the answer of a mode: "learningInsight" or "saveSuggestion".
std::string_view candidateCardKey(InteractionMode mode);

}  // namespace mirvel::partialAnswer
