/*
 * Builds the prompt options from the stored preferences, either once or through a function that
 * repeats the read.
 */
#include "settings/PromptOptionsFromPreferences.h"

#include "settings/PreferenceKeys.h"
#include "settings/ReadingTranslationTargetLanguage.h"

namespace mirvel {

AssistancePromptOptions promptOptionsFromPreferences(const PreferencesStore& preferences) {
    const auto language =
        readingTranslationTargetLanguage(preferences.text(preferenceKeys::readingTranslationTargetLanguage));
    return {
        .includesReadingTranslation = preferences.boolean(preferenceKeys::insertsReadingTranslation).value_or(false),
        .readingTranslationTargetLanguage = displayName(language),
    };
}

std::function<AssistancePromptOptions()> promptOptionsProvider(std::shared_ptr<const PreferencesStore> preferences) {
    // The function shares ownership of the preferences and reads them anew at each call, so it
    // holds no options that could go stale.
    return [preferences = std::move(preferences)] { return promptOptionsFromPreferences(*preferences); };
}

}  // namespace mirvel
