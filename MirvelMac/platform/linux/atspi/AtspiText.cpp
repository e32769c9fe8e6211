/*
 * Measures text from the accessibility bus in UTF-16 units, leaving out the placeholder characters
 * that stand for embedded objects.
 */
#include "platform/linux/atspi/AtspiText.h"

#include "core/Unicode.h"

namespace mirvel::atspi_text {

namespace {
// U+FFFC in UTF-8.
constexpr std::string_view objectReplacement = "\xEF\xBF\xBC";
}  // namespace

std::string withoutObjectReplacements(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const auto found = text.find(objectReplacement);
        // Without a further placeholder, found is npos and substr takes the whole rest.
        result.append(text.substr(0, found));
        if (found == std::string_view::npos) break;
        text.remove_prefix(found + objectReplacement.size());
    }
    return result;
}

AccessibilityRange utf16Range(std::string_view textBefore, std::string_view selected) {
    // The location is the length of the text before the selection. If that is "a", a placeholder
    // and one emoji, the location is 3: one unit, none and a surrogate pair.
    return {.location = unicode::utf16Length(withoutObjectReplacements(textBefore)),
            .length = unicode::utf16Length(withoutObjectReplacements(selected))};
}

}  // namespace mirvel::atspi_text
