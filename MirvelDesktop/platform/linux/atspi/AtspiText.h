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
// a block (a paragraph, a heading) stands on a line of its own. Empty pieces leave no trace.
class LaidOutText {
public:
    void appendInline(std::string_view piece);
    void appendBlock(std::string_view piece);
    const std::string& text() const { return text_; }

private:
    void startLine();

    std::string text_;
    bool lineEnded_ = false;
};

}  // namespace mirvel::atspi_text
