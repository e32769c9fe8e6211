/*
 * Strips placeholders from UTF-8 text and joins selected pieces into lines. LaidOutText writes a
 * line break late: each append records whether its last line is still open, and a later append
 * adds the break if it needs one.
 */
#include "platform/linux/atspi/AtspiText.h"

#include "core/Unicode.h"

namespace mirvel::atspi_text {

namespace {
// U+FFFC and U+FEFF in UTF-8: three bytes each, led by a byte that only ever leads a character.
constexpr char placeholderLead = '\xEF';
constexpr std::string_view objectReplacementUtf8 = "\xEF\xBF\xBC";
constexpr std::string_view zeroWidthNoBreakSpaceUtf8 = "\xEF\xBB\xBF";
}  // namespace

std::string withoutPlaceholders(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t from = 0;;) {
        std::size_t found = text.find(placeholderLead, from);
        // The lead byte also starts other characters, such as U+FF01 (EF BC 81), so a mismatch
        // stays in the text and the search goes on one byte later.
        for (; found != std::string_view::npos; found = text.find(placeholderLead, found + 1)) {
            const auto candidate = text.substr(found, 3);
            if (candidate == objectReplacementUtf8 || candidate == zeroWidthNoBreakSpaceUtf8) break;
        }
        result.append(text.substr(from, found == std::string_view::npos ? std::string_view::npos : found - from));
        if (found == std::string_view::npos) return result;
        from = found + 3;
    }
}

void LaidOutText::appendInline(std::string_view piece) {
    if (piece.empty()) return;
    // Inline "a" then "b" gives "ab"; after a range "a", inline "b" gives "a\nb".
    if (blockEnded_ && lineOpen_) text_.push_back('\n');
    text_.append(piece);
    holdsSelection_ = true;
    lineOpen_ = piece.back() != '\n';
    blockEnded_ = false;
}

void LaidOutText::appendRange(const LaidOutText& range) {
    // A range that holds nothing still leaves its line open: ranges "a", empty and "b" give
    // "a\n\nb".
    appendLines(range.text_, !range.holdsSelection_ || range.lineOpen_);
}

void LaidOutText::appendBlock(const LaidOutText& block) {
    if (block.holdsSelection_) appendLines(block.text_, block.lineOpen_);
}

void LaidOutText::appendLines(std::string_view lines, bool endsOnOpenLine) {
    if (lineOpen_) text_.push_back('\n');
    text_.append(lines);
    holdsSelection_ = true;
    lineOpen_ = endsOnOpenLine;
    blockEnded_ = true;
}

AccessibilityRange utf16Range(std::string_view textBefore, std::string_view selected) {
    // With an emoji beyond the basic plane and U+FEFF before the selection, the location is 2.
    return {.location = unicode::utf16Length(withoutPlaceholders(textBefore)),
            .length = unicode::utf16Length(withoutPlaceholders(selected))};
}

}  // namespace mirvel::atspi_text
