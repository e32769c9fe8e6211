#pragma once

#include <string_view>

// The preference keys of the user's settings. Stored files depend on them: never rename.
namespace mirvel::preferenceKeys {

inline constexpr std::string_view shortcut = "mirvel.shortcut";
inline constexpr std::string_view llmSettings = "mirvel.llmSettings";
inline constexpr std::string_view onboardingCompleted = "mirvel.onboardingCompleted";
inline constexpr std::string_view insertsReadingTranslation = "mirvel.insertsReadingTranslation";
inline constexpr std::string_view readingTranslationTargetLanguage = "mirvel.readingTranslationTargetLanguage";
inline constexpr std::string_view keepsAssistOpenAfterFocusLoss = "mirvel.keepsAssistOpenAfterFocusLoss";

}  // namespace mirvel::preferenceKeys
