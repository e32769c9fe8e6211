/*
 * Cuts complete values out of an unfinished JSON text and decodes them. The locating functions run
 * a PartialAnswerLookup or its ClosingWalk once over the whole text, while StreamingAnswerReader
 * keeps its lookups and uses only the decoders here. String literals are decoded by hand under
 * strict rules; lists and cards go through the JSON parser as whole fragments. Every failure,
 * whether the value is incomplete or malformed, comes back as nothing.
 */
#include "panel/views/PartialAnswerReader.h"

#include "core/Json.h"
#include "core/Unicode.h"
#include "panel/views/PartialAnswerLookup.h"

#include <unicode/utf8.h>

namespace mirvel::partialAnswer {
namespace {

// The code point is a scalar value: escapes of surrogates are joined or refused before this.
void appendUtf8(std::string& output, char32_t codePoint) {
    // Four bytes hold the longest UTF-8 sequence; the macro checks neither the room nor the code
    // point.
    char buffer[4];
    int32_t length = 0;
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
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be refused as control characters.
        if (static_cast<unsigned char>(character) < 0x20) return std::nullopt;
        if (character != '\\') {
            decoded += character;
            continue;
        }
        // A backslash with nothing after it is an unfinished escape.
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
            const auto unit = json::escapedCodeUnit(contents.substr(index + 1));
            if (!unit) return std::nullopt;
            // Leaves index on the last hex digit, as the loop's own increment moves past it.
            index += 4;
            char32_t codePoint = *unit;
            if (*unit >= 0xDC00 && *unit <= 0xDFFF) return std::nullopt;
            if (*unit >= 0xD800 && *unit <= 0xDBFF) {
                // A high surrogate must be followed by the escape of a low one.
                if (contents.substr(index + 1, 2) != "\\u") return std::nullopt;
                const auto low = json::escapedCodeUnit(contents.substr(index + 3));
                if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                // Skips the second escape whole: backslash, u and four digits.
                index += 6;
                // Each half carries 10 bits. For D83D and DE00 this is 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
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

}  // namespace

// Starts a new lookup from the beginning at each call, so it suits a single read rather than a
// text polled as it grows.
std::optional<std::size_t> locateValue(std::string_view key, std::string_view text) {
    // The kind of value asked for makes no difference to where it starts.
    PartialAnswerLookup lookup(key, '"', '"');
    lookup.advance(text);
    return lookup.valueStart();
}

std::optional<std::string> decodeStringLiteral(std::string_view text, std::size_t start) {
    if (start >= text.size() || text[start] != '"') return std::nullopt;
    const auto end = PartialAnswerLookup::ClosingWalk(start, '"', '"').advance(text);
    if (!end) return std::nullopt;
    // The end lies just past the closing quote, so both quotes come off the length: for "ab" at 0
    // the end is 4 and two bytes are decoded.
    return decodeJsonStringContents(text.substr(start + 1, *end - start - 2));
}

// Gives a view into the text, brackets included, found by matching brackets only; whether the
// fragment is valid JSON shows when it is parsed.
std::optional<std::string_view> closedFragment(std::string_view text, std::size_t start, char open, char close) {
    if (start >= text.size() || text[start] != open) return std::nullopt;
    const auto end = PartialAnswerLookup::ClosingWalk(start, open, close).advance(text);
    if (!end) return std::nullopt;
    return text.substr(start, *end - start);
}

std::optional<std::vector<std::string>> stringList(std::string_view fragment) {
    const auto document = json::parse(fragment);
    if (!document) return std::nullopt;
    const auto items = json::decode<std::vector<std::string>>(*document);
    if (!items) return std::nullopt;
    std::vector<std::string> kept;
    for (const std::string& item : *items) {
        // An item that is blank after trimming is skipped without failing the list, so a list of
        // blanks gives an empty vector, not nothing.
        if (auto trimmed = unicode::trimmedOrNil(item)) kept.push_back(std::move(*trimmed));
    }
    return kept;
}

std::optional<CandidateCardContent> candidateCard(std::string_view fragment) {
    const auto document = json::parse(fragment);
    if (!document) return std::nullopt;
    return CandidateCardContent::fromJson(*document);
}

// Every mode other than writing shares the second key.
std::string_view candidateCardKey(InteractionMode mode) {
    return mode == InteractionMode::writing ? "learningInsight" : "saveSuggestion";
}

}  // namespace mirvel::partialAnswer
