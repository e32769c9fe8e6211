#pragma once

#include "core/EnumNames.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mirvel {

// The language of the reading translation. Stored as the case name; the prompt carries the
// English display name.
enum class ReadingTranslationTargetLanguage {
    chineseSimplified,
    chineseTraditional,
    japanese,
    korean,
    spanish,
    french,
    german,
};

template <>
struct EnumNames<ReadingTranslationTargetLanguage> {
    static constexpr std::array<std::pair<ReadingTranslationTargetLanguage, std::string_view>, 7> cases{{
        {ReadingTranslationTargetLanguage::chineseSimplified, "chineseSimplified"},
        {ReadingTranslationTargetLanguage::chineseTraditional, "chineseTraditional"},
        {ReadingTranslationTargetLanguage::japanese, "japanese"},
        {ReadingTranslationTargetLanguage::korean, "korean"},
        {ReadingTranslationTargetLanguage::spanish, "spanish"},
        {ReadingTranslationTargetLanguage::french, "french"},
        {ReadingTranslationTargetLanguage::german, "german"},
    }};
};

// "Chinese (Simplified)", "Japanese", ...
std::string_view displayName(ReadingTranslationTargetLanguage language);

// The language a stored text names; any text but the seven case names, or nothing, gives the
// default, Chinese (Simplified).
ReadingTranslationTargetLanguage readingTranslationTargetLanguage(const std::optional<std::string>& storedText);

}  // namespace mirvel
