#include "platform/linux/atspi/AtspiTextOffsets.h"

#include "core/Unicode.h"

#include <algorithm>

namespace mirvel::atspi_text {

namespace {

// The UTF-16 length of the text's first k characters, for each k from 0 to its length.
std::vector<int> utf16Prefixes(std::string_view whole) {
    std::vector<int> prefixes{0};
    for (const char32_t character : unicode::codePoints(whole))
        prefixes.push_back(prefixes.back() + (character > 0xFFFF ? 2 : 1));
    return prefixes;
}

int characterLength(const std::vector<int>& prefixes) { return static_cast<int>(prefixes.size()) - 1; }

// One way of reading an element's offsets as characters.
struct Reading {
    std::optional<int> (*selectionOffset)(const std::vector<int>& prefixes, int offset);
    std::optional<int> (*caret)(const std::vector<int>& prefixes, int offset);
};

std::optional<int> asCharacters(const std::vector<int>& prefixes, int offset) {
    if (offset < 0 || offset > characterLength(prefixes)) return std::nullopt;
    return offset;
}

std::optional<int> asUtf16Units(const std::vector<int>& prefixes, int offset) {
    const auto found = std::lower_bound(prefixes.begin(), prefixes.end(), offset);
    if (offset < 0 || found == prefixes.end() || *found != offset) return std::nullopt;
    return static_cast<int>(found - prefixes.begin());
}

// The character offset that became `offset` when it was taken for a UTF-16 offset.
std::optional<int> asCountedTwice(const std::vector<int>& prefixes, int offset) {
    if (offset < 0 || offset > characterLength(prefixes)) return std::nullopt;
    return asCharacters(prefixes, prefixes[static_cast<std::size_t>(offset)]);
}

Reading readingOf(OffsetCounting counting) {
    switch (counting) {
    case OffsetCounting::characters: return {asCharacters, asCharacters};
    case OffsetCounting::utf16Units: return {asUtf16Units, asUtf16Units};
    case OffsetCounting::selectionsCountedTwice: return {asCountedTwice, asCharacters};
    }
    return {asCharacters, asCharacters};
}

std::optional<CountedOffsets> read(OffsetCounting counting, const std::vector<int>& prefixes, int caret,
                                   const std::vector<CharacterRange>& ranges) {
    const Reading reading = readingOf(counting);
    CountedOffsets counted{.counting = counting};
    for (const auto& range : ranges) {
        const auto start = reading.selectionOffset(prefixes, range.start);
        const auto end = reading.selectionOffset(prefixes, range.end);
        if (!start || !end || *end < *start) return std::nullopt;
        counted.ranges.push_back({*start, *end});
    }
    if (caret >= 0) counted.caret = reading.caret(prefixes, caret);
    return counted;
}

bool caretEnds(const CountedOffsets& counted, const CharacterRange& range) {
    return counted.caret && (range.start == *counted.caret || range.end == *counted.caret);
}

bool caretEndsARange(const CountedOffsets& counted) {
    return std::any_of(counted.ranges.begin(), counted.ranges.end(),
                       [&](const CharacterRange& range) { return caretEnds(counted, range); });
}

// A browser that meets a selection end inside a character it counted twice reports (0, 0): in a
// paragraph with the caret, the caret stands where the selection really ends; in one without it,
// (0, 0) cannot be told from a selection that ends at the paragraph's start.
bool holdsAFailedConversion(const CountedOffsets& counted) {
    return std::any_of(counted.ranges.begin(), counted.ranges.end(), [&](const CharacterRange& range) {
        return range == CharacterRange{0, 0} || (range.start == range.end && counted.caret && !caretEnds(counted, range));
    });
}

}  // namespace

std::optional<CountedOffsets> countedOffsets(std::string_view whole, int characterCount, int caret,
                                             const std::vector<CharacterRange>& ranges) {
    const auto prefixes = utf16Prefixes(whole);
    const int characters = characterLength(prefixes);
    const int utf16Units = prefixes.back();
    if (characters == utf16Units) return read(OffsetCounting::characters, prefixes, caret, ranges);
    if (characterCount == utf16Units) return read(OffsetCounting::utf16Units, prefixes, caret, ranges);
    if (characterCount != characters) return std::nullopt;
    const auto asCharacters = read(OffsetCounting::characters, prefixes, caret, ranges);
    const auto countedTwice = read(OffsetCounting::selectionsCountedTwice, prefixes, caret, ranges);
    if (!asCharacters || !countedTwice) return asCharacters ? asCharacters : countedTwice;
    if (holdsAFailedConversion(*asCharacters)) return std::nullopt;
    if (countedTwice->ranges == asCharacters->ranges) return asCharacters;
    // The caret stands at one end of the selection, and both count it in characters.
    const bool charactersFit = caretEndsARange(*asCharacters);
    if (charactersFit == caretEndsARange(*countedTwice)) return std::nullopt;
    return charactersFit ? asCharacters : countedTwice;
}

bool holdsCharactersBeyondBasicPlane(std::string_view text) {
    // Only such characters take four bytes in UTF-8, led by a byte from 0xF0 up.
    return std::any_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0xF0; });
}

namespace {

std::size_t byteOffset(std::string_view text, int characterOffset) {
    std::size_t at = 0;
    for (int passed = 0; at < text.size(); ++at) {
        const bool leadsACharacter = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (leadsACharacter && passed++ == characterOffset) return at;
    }
    return at;
}

}  // namespace

std::string_view characterSlice(std::string_view text, CharacterRange range) {
    const std::size_t from = byteOffset(text, range.start);
    return text.substr(from, byteOffset(text.substr(from), range.end - range.start));
}

int linkOffset(std::string_view whole, int characterOffset, OffsetCounting counting) {
    if (counting == OffsetCounting::characters) return characterOffset;
    const auto prefixes = utf16Prefixes(whole);
    return prefixes[static_cast<std::size_t>(std::clamp(characterOffset, 0, characterLength(prefixes)))];
}

}  // namespace mirvel::atspi_text
