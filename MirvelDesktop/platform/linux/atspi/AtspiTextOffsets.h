#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The offsets of an element's text as its toolkit counts them, turned into character offsets.
//
// Where a text holds characters beyond the basic plane (an emoji), toolkits count three ways:
// - in characters throughout (GTK, Gecko);
// - in UTF-16 code units throughout: the character count, the caret, the selections, the text
//   reads and the links (Qt, the office suite);
// - in characters, except the selections, whose offsets a browser takes for UTF-16 offsets and
//   converts into characters once more: each lands one character early per such character
//   before it, and a selection whose end falls inside one is reported as (0, 0); the character
//   count, the caret and the text reads count characters, the link lookup by offset counts
//   UTF-16 code units.
// The element's own numbers tell them apart: its character count against the length of its
// text in characters and in UTF-16 units, and its caret, which stands at one end of the
// selection, against both readings of the selection.
namespace mirvel::atspi_text {

enum class OffsetCounting { characters, utf16Units, selectionsCountedTwice };

struct CharacterRange {
    int start = 0;
    int end = 0;
    bool operator==(const CharacterRange&) const = default;
};

struct CountedOffsets {
    OffsetCounting counting = OffsetCounting::characters;
    // The selected ranges and the caret in characters of the whole text.
    std::vector<CharacterRange> ranges;
    std::optional<int> caret;
    bool operator==(const CountedOffsets&) const = default;
};

// The ranges and the caret that the element reports (the caret negative when it has none), in
// characters of `whole`; nothing when its numbers do not tell how it counts, or when an offset
// lies outside the text or inside a character.
std::optional<CountedOffsets> countedOffsets(std::string_view whole, int characterCount, int caret,
                                             const std::vector<CharacterRange>& ranges);

// Whether the text holds a character beyond the basic plane, the only kind that toolkits count
// differently.
bool holdsCharactersBeyondBasicPlane(std::string_view text);

// The characters of the range, which lies inside the text.
std::string_view characterSlice(std::string_view text, CharacterRange range);

// The offset with which the element looks up the link at a character of its text.
int linkOffset(std::string_view whole, int characterOffset, OffsetCounting counting);

}  // namespace mirvel::atspi_text
