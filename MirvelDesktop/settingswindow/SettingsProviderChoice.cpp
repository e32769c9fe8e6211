/*
 * Maps between the provider menu's entries and the finer provider kinds. Going from kind to entry
 * folds a whole group into one entry, so the way back also needs the settings, which remember the
 * kind used last in each group.
 */
#include "settingswindow/SettingsProviderChoice.h"

#include "settings/MirvelLLMSettings.h"

namespace mirvel {

std::string_view title(SettingsProviderChoice choice) {
    switch (choice) {
    case SettingsProviderChoice::preview: return "Preview";
    case SettingsProviderChoice::openAI: return "OpenAI";
    case SettingsProviderChoice::gemini: return "Gemini";
    case SettingsProviderChoice::localModel: return "Local Model";
    case SettingsProviderChoice::customAPI: return "Custom API";
    }
    return {};
}

SettingsProviderChoice providerChoice(LLMProviderKind kind) {
    // Both groups are tested before the switch: a grouped kind has no case there for its group and
    // could fall to the default, which shows it as Preview.
    if (isManagedLocal(kind)) return SettingsProviderChoice::localModel;
    if (isCustomEndpoint(kind)) return SettingsProviderChoice::customAPI;
    switch (kind) {
    case LLMProviderKind::openAI: return SettingsProviderChoice::openAI;
    case LLMProviderKind::gemini: return SettingsProviderChoice::gemini;
    default: return SettingsProviderChoice::preview;
    }
}

LLMProviderKind providerKind(SettingsProviderChoice choice, const MirvelLLMSettings& settings) {
    switch (choice) {
    case SettingsProviderChoice::preview: return LLMProviderKind::preview;
    case SettingsProviderChoice::openAI: return LLMProviderKind::openAI;
    case SettingsProviderChoice::gemini: return LLMProviderKind::gemini;
    case SettingsProviderChoice::localModel: return settings.lastLocalModelProvider;
    case SettingsProviderChoice::customAPI: return settings.lastCustomAPIProvider;
    }
    return LLMProviderKind::preview;
}

}  // namespace mirvel
