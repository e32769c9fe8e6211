/*
 * Picks single values out of a JSON answer that may stop anywhere, without parsing the answer as a
 * whole. locateValue finds where a key's value begins by plain text search. From there a string
 * goes to decodeStringLiteral, while an array or object is first cut out whole by closedFragment
 * and only then handed to the JSON parser. The mode decides which keys are asked for.
 */
#include "panel/views/PartialAnswerReader.h"

#include "core/Json.h"
#include "core/Unicode.h"

#include <unicode/utf8.h>

namespace mirvel::partialAnswer {
namespace {

// Any mode other than writing shares the second set of keys, and so would a newly added one.
bool isWriting(InteractionMode mode) { return mode == InteractionMode::writing; }

// The code point at `index`, with the index moved past it; U+FFFD for a malformed sequence.
char32_t nextCodePoint(std::string_view text, std::size_t& index) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto offset = static_cast<int32_t>(index);
    UChar32 codePoint;
    // The macro reads at the offset without checking it first, so callers must pass an index below
    // the text's size. It moves the offset past what it read, malformed bytes included, so loops
    // over it always advance.
    U8_NEXT(bytes, offset, static_cast<int32_t>(text.size()), codePoint);
    index = static_cast<std::size_t>(offset);
    return codePoint < 0 ? U'\uFFFD' : static_cast<char32_t>(codePoint);
}

// Looks at the first four characters only, so callers can pass the whole rest of the text:
// "00e9xyz" gives 0xE9. Fewer than four characters, or one that is no hex digit, gives nothing.
std::optional<unsigned> hexQuad(std::string_view digits) {
    if (digits.size() < 4) return std::nullopt;
    unsigned value = 0;
    for (const char digit : digits.substr(0, 4)) {
        value <<= 4;
        if (digit >= '0' && digit <= '9') {
            value |= static_cast<unsigned>(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            value |= static_cast<unsigned>(digit - 'a' + 10);
        } else if (digit >= 'A' && digit <= 'F') {
            value |= static_cast<unsigned>(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

// The code point is a scalar value: escapes of surrogates are joined or refused before this.
void appendUtf8(std::string& output, char32_t codePoint) {
    char buffer[4];
    int32_t length = 0;
    // This macro checks neither the space left nor the code point; four bytes suffice because no
    // scalar value needs more in UTF-8.
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buffer), length, static_cast<UChar32>(codePoint));
    output.append(buffer, static_cast<std::size_t>(length));
}

// RFC 8259 string contents, between the quotes: escapes decoded, nothing lax accepted.
std::optional<std::string> decodeJsonStringContents(std::string_view contents) {
    // Checking the whole text first lets the loop copy multi-byte characters one byte at a time.
    if (!unicode::isValidUtf8(contents)) return std::nullopt;
    std::string decoded;
    decoded.reserve(contents.size());
    for (std::size_t index = 0; index < contents.size(); ++index) {
        const char character = contents[index];
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass
        // for control characters and non-ASCII text would be refused.
        if (static_cast<unsigned char>(character) < 0x20) return std::nullopt;
        if (character != '\\') {
            decoded += character;
            continue;
        }
        if (++index == contents.size()) return std::nullopt;
        switch (contents[index]) {
        case '"': decoded += '"'; break;
        case '\\': decoded += '\\'; break;
        case '/': decoded += '/'; break;
        case 'b': decoded += '\b'; break;
        case 'f': decoded += '\f'; break;
        case 'n': decoded += '\n'; break;
        case 'r': decoded += '\r'; break;
        case 't': decoded += '\t'; break;
        case 'u': {
            const auto unit = hexQuad(contents.substr(index + 1));
            if (!unit) return std::nullopt;
            // Leaves the index on the last hex digit; the loop's own increment steps past it.
            index += 4;
            char32_t codePoint = *unit;
            // A low surrogate is valid only as the second half of a pair, which is consumed below,
            // so one met here stands alone.
            if (*unit >= 0xDC00 && *unit <= 0xDFFF) return std::nullopt;
            if (*unit >= 0xD800 && *unit <= 0xDBFF) {
                // A high surrogate must be followed by the escape of a low one.
                if (contents.substr(index + 1, 2) != "\\u") return std::nullopt;
                const auto low = hexQuad(contents.substr(index + 3));
                if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                // Skips the second escape, six characters from its backslash to its last digit.
                index += 6;
                codePoint = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
            }
            appendUtf8(decoded, codePoint);
            break;
        }
        default: return std::nullopt;
        }
    }
    return decoded;
}

// The value of the key when it is the opening bracket asked for.
std::optional<std::string_view> bracketedValue(std::string_view key, std::string_view responseText, char open,
                                               char close) {
    const std::string_view text = unicode::trimmedView(responseText);
    // The offset counts from the trimmed view, so the fragment must be cut from that same view and
    // not from responseText.
    const auto start = locateValue(key, text);
    if (!start || text[*start] != open) return std::nullopt;
    return closedFragment(text, *start, open, close);
}

}  // namespace

std::optional<std::size_t> locateValue(std::string_view key, std::string_view text) {
    std::string pattern;
    pattern.reserve(key.size() + 2);
    // With the quotes in the pattern, a search for "usage" does not stop at "usageNote". In
    // {"usage": "x"} the match is at 1, the colon at 8 and the value at 10.
    pattern.append(1, '"').append(key).append(1, '"');
    const std::size_t found = text.find(pattern);
    if (found == std::string_view::npos) return std::nullopt;
    const std::size_t rest = found + pattern.size();
    if (rest == text.size()) return std::nullopt;
    const std::size_t colon = text.find(':', rest);
    if (colon == std::string_view::npos) return std::nullopt;
    std::size_t index = colon + 1;
    while (index < text.size()) {
        // Reading a code point moves the index past it, so its start is saved first; that is the
        // offset returned.
        const std::size_t start = index;
        if (!unicode::isWhitespaceOrNewline(nextCodePoint(text, index))) return start;
    }
    return std::nullopt;
}

std::optional<std::string> decodeStringLiteral(std::string_view text, std::size_t start) {
    if (start >= text.size() || text[start] != '"') return std::nullopt;
    bool escaped = false;
    for (std::size_t index = start + 1; index < text.size(); ++index) {
        if (escaped) {
            escaped = false;
        } else if (text[index] == '\\') {
            escaped = true;
        } else if (text[index] == '"') {
            return decodeJsonStringContents(text.substr(start + 1, index - start - 1));
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> closedFragment(std::string_view text, std::size_t start, char open, char close) {
    if (start >= text.size() || text[start] != open) return std::nullopt;
    bool inString = false;
    bool escaped = false;
    // The first character is the opening bracket, so the depth is 1 before any closing one is met
    // and the unsigned count cannot drop below zero. [1,[2]] runs through 1, 2, 1, 0. Only the
    // given bracket pair is counted; other mismatches are left to the JSON parser.
    std::size_t depth = 0;
    for (std::size_t index = start; index < text.size(); ++index) {
        const char character = text[index];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (character == '\\') {
                escaped = true;
            } else if (character == '"') {
                inString = false;
            }
        } else if (character == '"') {
            inString = true;
        } else if (character == open) {
            ++depth;
        } else if (character == close && --depth == 0) {
            return text.substr(start, index - start + 1);
        }
    }
    return std::nullopt;
}

std::optional<std::string> stringValue(std::string_view key, std::string_view responseText) {
    const std::string_view text = unicode::trimmedView(responseText);
    const auto start = locateValue(key, text);
    if (!start) return std::nullopt;
    // A number, null or other value that does not begin with a quote gives nothing here, even when
    // complete.
    return decodeStringLiteral(text, *start);
}

std::optional<std::string> primaryText(InteractionMode mode, std::string_view responseText) {
    return stringValue(isWriting(mode) ? "primarySuggestion" : "meaning", responseText);
}

std::optional<std::string> supportingText(InteractionMode mode, std::string_view responseText) {
    return stringValue(isWriting(mode) ? "explanation" : "usage", responseText);
}

std::optional<std::string> translationText(std::string_view responseText) {
    // An empty "translation" string still counts as found, so the older key is not tried then.
    if (auto translation = stringValue("translation", responseText)) return translation;
    return stringValue("chineseInterpretation", responseText);
}

std::optional<std::vector<std::string>> stringArrayValue(std::string_view key, std::string_view responseText) {
    const auto fragment = bracketedValue(key, responseText, '[', ']');
    if (!fragment) return std::nullopt;
    const auto document = json::parse(*fragment);
    if (!document) return std::nullopt;
    const auto items = json::decode<std::vector<std::string>>(*document);
    if (!items) return std::nullopt;
    std::vector<std::string> kept;
    for (const std::string& item : *items) {
        // [" a ", ""] gives the single text "a"; a list of blanks gives an empty vector, which
        // differs from the nothing of an unfinished list.
        if (auto trimmed = unicode::trimmedOrNil(item)) kept.push_back(std::move(*trimmed));
    }
    return kept;
}

std::optional<CandidateCardContent> candidateCardValue(std::string_view key, std::string_view responseText) {
    // Braces nested in the card are matched too, so parsing starts only once the outermost one has
    // closed.
    const auto fragment = bracketedValue(key, responseText, '{', '}');
    if (!fragment) return std::nullopt;
    const auto document = json::parse(*fragment);
    if (!document) return std::nullopt;
    return CandidateCardContent::fromJson(*document);
}

// The view points at a string literal, so it stays valid however long the caller keeps it.
std::string_view candidateCardKey(InteractionMode mode) {
    return isWriting(mode) ? "learningInsight" : "saveSuggestion";
}

}  // namespace mirvel::partialAnswer
