#pragma once

#include "core/Json.h"
#include "settings/LLMProviderKind.h"
#include "settings/ProviderSettings.h"
#include "settings/ProviderSlot.h"

#include <optional>

namespace mirvel {

// Which language model answers and how each provider is reached. The default value selects the
// preview client, so a fresh installation answers before any provider is configured.
//
// In memory each record's apiKey holds its slot's key; stored JSON carries empty keys, the keys
// themselves living in the credential store (LLMSettingsStorage).
struct MirvelLLMSettings {
    LLMProviderKind selectedProvider = LLMProviderKind::preview;
    // Always a managed local kind: where the settings window returns to in that group.
    LLMProviderKind lastLocalModelProvider = LLMProviderKind::gemma4E4BLocal;
    // Always a custom-endpoint kind.
    LLMProviderKind lastCustomAPIProvider = LLMProviderKind::api;
    OpenAIProviderSettings openAI;
    GeminiProviderSettings gemini;
    OpenAICompatibleEndpointSettings local = OpenAICompatibleEndpointSettings::localDefault();
    OpenAICompatibleEndpointSettings api = OpenAICompatibleEndpointSettings::apiDefault();
    AnthropicCompatibleEndpointSettings anthropic;

    bool operator==(const MirvelLLMSettings&) const = default;

    // Selects the kind and remembers it as the last choice of its group.
    void selectProvider(LLMProviderKind kind);

    Text& apiKey(ProviderSlot slot);
    const Text& apiKey(ProviderSlot slot) const;

    // All eight members, every record in full; apiKey fields as they are in this value.
    json::Json toJson() const;

    // The settings readLLMSettings() reads, without the list of the values it could not read.
    static std::optional<MirvelLLMSettings> fromJson(const json::Json& value);
};

}  // namespace mirvel
