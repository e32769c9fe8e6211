#include "platform/linux/atspi/AtspiText.h"

#include "core/Unicode.h"

namespace mirvel::atspi_text {

namespace {
// U+FFFC in UTF-8.
constexpr std::string_view objectReplacementUtf8 = "\xEF\xBF\xBC";
}  // namespace

std::string withoutObjectReplacements(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const auto found = text.find(objectReplacementUtf8);
        result.append(text.substr(0, found));
        if (found == std::string_view::npos) break;
        text.remove_prefix(found + objectReplacementUtf8.size());
    }
    return result;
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
    return {.location = unicode::utf16Length(withoutObjectReplacements(textBefore)),
            .length = unicode::utf16Length(withoutObjectReplacements(selected))};
}

}  // namespace mirvel::atspi_text
