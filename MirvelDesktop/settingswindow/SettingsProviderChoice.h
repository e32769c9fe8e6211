#pragma once

#include "core/EnumNames.h"
#include "settings/LLMProviderKind.h"

#include <array>
#include <string_view>

namespace mirvel {

struct MirvelLLMSettings;

// The entries of the provider menu: the two managed groups stand for the kind used last in
// each group.
enum class SettingsProviderChoice { preview, openAI, gemini, localModel, customAPI };

template <>
struct EnumNames<SettingsProviderChoice> {
    static constexpr std::array<std::pair<SettingsProviderChoice, std::string_view>, 5> cases{{
        {SettingsProviderChoice::preview, "preview"},
        {SettingsProviderChoice::openAI, "openAI"},
        {SettingsProviderChoice::gemini, "gemini"},
        {SettingsProviderChoice::localModel, "localModel"},
        {SettingsProviderChoice::customAPI, "customAPI"},
    }};
};

// "Preview", "OpenAI", "Gemini", "Local Model", "Custom API".
std::string_view title(SettingsProviderChoice choice);

// The entry a provider kind is shown under.
SettingsProviderChoice providerChoice(LLMProviderKind kind);

// The kind an entry selects: the fixed one, or the group's last-used kind.
LLMProviderKind providerKind(SettingsProviderChoice choice, const MirvelLLMSettings& settings);

}  // namespace mirvel
