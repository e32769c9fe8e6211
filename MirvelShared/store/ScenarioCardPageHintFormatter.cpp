/*
 * Turns a raw page hint into a name fit for display. `displayName` trims the hint and looks it up
 * in a table of fixed names; if that finds nothing, it splits the hint into words and capitalises
 * each one. The table comes first because general capitalisation cannot restore inner capitals:
 * "whatsapp_web" would become "Whatsapp Web".
 */
#include "store/ScenarioCardPageHintFormatter.h"

#include "core/Unicode.h"

#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace mirvel::ScenarioCardPageHintFormatter {
namespace {

// The keys are compared with the lower-cased hint, so a new key must be lower case, and its
// underscores must be kept because the lookup runs before they are replaced.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> knownPageNames{{
    {"gmail_web", "Gmail Web"},
    {"whatsapp_web", "WhatsApp Web"},
    {"slack_web", "Slack Web"},
    {"teams_web", "Teams Web"},
    {"linear_web", "Linear Web"},
    {"google_docs", "Google Docs"},
    {"google_sheets", "Google Sheets"},
    {"google_slides", "Google Slides"},
    {"notion", "Notion"},
}};

// Pieces between white-space characters; empty pieces are dropped.
std::vector<std::string> splitAtWhitespace(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t index = 0; index < length;) {
        const int32_t start = index;
        UChar32 codePoint;
        // Moves `index` past one whole code point, so multi-byte white space is recognised too.
        // Ill-formed bytes give a negative value and stay in the piece unchanged.
        U8_NEXT(bytes, index, length, codePoint);
        if (codePoint >= 0 && unicode::isWhitespaceOrNewline(static_cast<char32_t>(codePoint))) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // A moved-from string has no specified content, so it is cleared before the next piece
            // is gathered.
            piece.clear();
        } else {
            piece.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(index - start)));
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// First letter upper case, the rest lower case, the same in every locale; a hyphen or an
// apostrophe does not start a new word.
std::string capitalised(std::string_view word) {
    // Changing case can lengthen UTF-8 text, so the buffer is larger than the word. If it were
    // still too small, ICU would report an error and the word would be returned as it came.
    std::string result(word.size() * 3 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale name selects the root locale's rules. The whole-string option treats the
    // word as one unit, so "follow-up" becomes "Follow-up".
    const int32_t length = icu::CaseMap::utf8ToTitle(
        "", U_TITLECASE_WHOLE_STRING, nullptr, word.data(), static_cast<int32_t>(word.size()), result.data(),
        static_cast<int32_t>(result.size()), nullptr, status);
    if (U_FAILURE(status)) return std::string(word);
    result.resize(static_cast<size_t>(length));
    return result;
}

}  // namespace

std::optional<std::string> displayName(const std::optional<std::string_view>& pageHint) {
    if (!pageHint) return std::nullopt;
    const auto hint = unicode::trimmedOrNil(*pageHint);
    if (!hint) return std::nullopt;

    const std::string lowered = unicode::lowercased(*hint);
    const auto known = std::ranges::find(knownPageNames, std::string_view(lowered), &std::pair<std::string_view, std::string_view>::first);
    if (known != knownPageNames.end()) return std::string(known->second);

    // Starts from the trimmed hint, not the lower-cased one; `capitalised` settles the case. For
    // "_team__NOTES" the spaces give the pieces "team" and "NOTES", and the result is "Team
    // Notes".
    std::string spaced = *hint;
    std::ranges::replace(spaced, '_', ' ');
    std::string name;
    for (const auto& piece : splitAtWhitespace(spaced)) {
        if (!name.empty()) name += ' ';
        name += capitalised(piece);
    }
    return name;
}

}  // namespace mirvel::ScenarioCardPageHintFormatter
