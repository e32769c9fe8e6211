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
        for (; found != std::string_view::npos; found = text.find(placeholderLead, found + 1)) {
            const auto candidate = text.substr(found, 3);
            if (candidate == objectReplacementUtf8 || candidate == zeroWidthNoBreakSpaceUtf8) break;
        }
        result.append(text.substr(from, found == std::string_view::npos ? std::string_view::npos : found - from));
        if (found == std::string_view::npos) return result;
        from = found + 3;
    }
}

void LaidOutText::startLine() {
    if (!text_.empty() && text_.back() != '\n') text_.push_back('\n');
}

void LaidOutText::appendInline(std::string_view piece) {
    if (piece.empty()) return;
    if (lineEnded_) startLine();
    lineEnded_ = false;
    text_.append(piece);
}

void LaidOutText::appendBlock(std::string_view piece) {
    if (piece.empty()) return;
    startLine();
    text_.append(piece);
    lineEnded_ = true;
}

AccessibilityRange utf16Range(std::string_view textBefore, std::string_view selected) {
    return {.location = unicode::utf16Length(withoutPlaceholders(textBefore)),
            .length = unicode::utf16Length(withoutPlaceholders(selected))};
}

}  // namespace mirvel::atspi_text
