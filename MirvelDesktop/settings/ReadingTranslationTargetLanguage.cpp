/*
 * Turns a target language into its display name and a stored case name back into a language, with
 * Simplified Chinese as the fallback in both directions.
 */
#include "settings/ReadingTranslationTargetLanguage.h"

#include <string>

namespace mirvel {

std::string_view displayName(ReadingTranslationTargetLanguage language) {
    switch (language) {
    case ReadingTranslationTargetLanguage::chineseSimplified: return "Chinese (Simplified)";
    case ReadingTranslationTargetLanguage::chineseTraditional: return "Chinese (Traditional)";
    case ReadingTranslationTargetLanguage::japanese: return "Japanese";
    case ReadingTranslationTargetLanguage::korean: return "Korean";
    case ReadingTranslationTargetLanguage::spanish: return "Spanish";
    case ReadingTranslationTargetLanguage::french: return "French";
    case ReadingTranslationTargetLanguage::german: return "German";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "Chinese (Simplified)";
}

ReadingTranslationTargetLanguage readingTranslationTargetLanguage(const std::optional<std::string>& storedText) {
    if (!storedText) return ReadingTranslationTargetLanguage::chineseSimplified;
    // A text that matches no case name, the empty text included, is treated like a missing one.
    return enumFromName<ReadingTranslationTargetLanguage>(*storedText)
        .value_or(ReadingTranslationTargetLanguage::chineseSimplified);
}

}  // namespace mirvel
