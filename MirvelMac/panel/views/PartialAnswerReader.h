#pragma once

#include "model/CandidateCardContent.h"
#include "model/InteractionMode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads single fields out of an answer that is still arriving: the beginning of the JSON object
// the prompt asks for, cut off anywhere. A field's value is given only once it is complete in
// the text and decodes by the JSON rules; nothing otherwise, whether it has not arrived yet or
// never will. Every call starts from the beginning of the text and keeps nothing, so a value
// found once is found the same way in every longer text.
//
// Positions are byte offsets into UTF-8 text. The walks look only for ASCII delimiters, which
// never occur inside a multi-byte character, so walking bytes reads what walking characters
// would.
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

// The key's text value.
std::optional<std::string> stringValue(std::string_view key, std::string_view responseText);

// The rewrite (writing) or the meaning (reading and ambiguous).
std::optional<std::string> primaryText(InteractionMode mode, std::string_view responseText);

// The rationale (writing) or the usage note (reading and ambiguous).
std::optional<std::string> supportingText(InteractionMode mode, std::string_view responseText);

// "translation", or while that gives nothing, the older key "chineseInterpretation".
std::optional<std::string> translationText(std::string_view responseText);

// The key's list of texts, each trimmed, blank ones dropped; possibly empty. Nothing until the
// list is closed, and for a list holding anything but texts.
std::optional<std::vector<std::string>> stringArrayValue(std::string_view key, std::string_view responseText);

// The key's learning card, in the card's exact JSON form only (all five fields, with their
// types; other keys ignored); texts as decoded.
std::optional<CandidateCardContent> candidateCardValue(std::string_view key, std::string_view responseText);

// The card's key in the answer of a mode: "learningInsight" or "saveSuggestion".
std::string_view candidateCardKey(InteractionMode mode);

}  // namespace mirvel::partialAnswer
