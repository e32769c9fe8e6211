#pragma once

#include "model/AssistancePromptOptions.h"
#include "platform/PreferencesStore.h"

#include <functional>
#include <memory>

namespace mirvel {

// The reading-translation options as last written by the settings store: the switch under
// "mirvel.insertsReadingTranslation" (false unless a Boolean) and the display name of the
// language under "mirvel.readingTranslationTargetLanguage" (Chinese (Simplified) unless it
// names one). Read directly from the preferences so that a change applies to the next request;
// never fails.
AssistancePromptOptions promptOptionsFromPreferences(const PreferencesStore& preferences);

// The live engine's provider, called once per request on its worker.
std::function<AssistancePromptOptions()> promptOptionsProvider(std::shared_ptr<const PreferencesStore> preferences);

}  // namespace mirvel
