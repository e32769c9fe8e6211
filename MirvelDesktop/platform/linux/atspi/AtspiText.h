#pragma once

#include "platform/AccessibilityValue.h"

#include <string>
#include <string_view>

// Text as AT-SPI gives it, turned into what the capture reads.
namespace mirvel::atspi_text {

// The text without the characters that toolkits put into accessible text and the user never
// typed: U+FFFC OBJECT REPLACEMENT CHARACTER, which web content and rich editors put where an
// embedded child (a paragraph, a link, an image) stands, and U+FEFF ZERO WIDTH NO-BREAK SPACE,
// which a browser puts after an emoji.
std::string withoutPlaceholders(std::string_view text);

// The UTF-16 range of a selection, from the text before it and the selected text, both as the
// application gave them. AT-SPI counts offsets in characters (code points), accessibility ranges
// count UTF-16 code units; placeholders are removed first, so that the range stays an index
// into the value that the capture reads.
AccessibilityRange utf16Range(std::string_view textBefore, std::string_view selected);

inline constexpr char32_t objectReplacement = 0xFFFC;

// The pieces of a selection joined as the layout shows them: inline pieces run on within a line;
// each selected range, and so each paragraph or heading the selection reaches, stands on lines of
// its own. A range holds its line even when nothing of it is selected: a selection that ends at
// the start of the next paragraph, starts at the end of the one before or crosses an empty one
// takes the line break between them along.
class LaidOutText {
public:
    // An empty inline piece leaves no trace.
    void appendInline(std::string_view piece);
    // One selected range, itself laid out; empty, it still holds a line.
    void appendRange(const LaidOutText& range);
    // The selection of an element laid out on its own: the lines its ranges hold, and none when
    // nothing of it is selected.
    void appendBlock(const LaidOutText& block);
    const std::string& text() const { return text_; }
    // Whether any range or inline piece was laid out, an empty range included.
    bool holdsSelection() const { return holdsSelection_; }

private:
    void appendLines(std::string_view lines, bool endsOnOpenLine);

    std::string text_;
    bool holdsSelection_ = false;
    // The last line holds a piece, or a range with nothing selected, that no line break ends yet.
    bool lineOpen_ = false;
    // The last piece was a range or a block, so an inline piece after it starts a new line.
    bool blockEnded_ = false;
};

}  // namespace mirvel::atspi_text
