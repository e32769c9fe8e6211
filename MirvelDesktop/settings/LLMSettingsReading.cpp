/*
 * Turns parsed JSON into settings that agree with themselves: members are decoded one at a time
 * over the defaults, then the remembered kinds are checked and the selection is applied.
 */
#include "settings/LLMSettingsReading.h"

#include "settings/MemberReader.h"

namespace mirvel {

std::optional<LLMSettingsReading> readLLMSettings(const json::Json& value) {
    if (!value.is_object()) return std::nullopt;
    LLMSettingsReading reading;
    MirvelLLMSettings& settings = reading.settings;
    MemberReader members(value, reading.unreadableMembers);
    members.read("selectedProvider", settings.selectedProvider);
    members.read("lastLocalModelProvider", settings.lastLocalModelProvider);
    members.read("lastCustomAPIProvider", settings.lastCustomAPIProvider);
    members.readRecord("openAI", settings.openAI);
    members.readRecord("gemini", settings.gemini);
    members.readRecord("local", settings.local);
    members.readRecord("api", settings.api);
    members.readRecord("anthropic", settings.anthropic);
    // A kind can decode and still not belong here: "openAI" is replaced by the default without
    // being listed as unreadable.
    if (!isManagedLocal(settings.lastLocalModelProvider)) {
        settings.lastLocalModelProvider = LLMProviderKind::gemma4E4BLocal;
    }
    if (!isCustomEndpoint(settings.lastCustomAPIProvider)) settings.lastCustomAPIProvider = LLMProviderKind::api;
    // Comes last so that the selection wins: with qwen35_2BLocal selected and gemma4Local
    // remembered, qwen35_2BLocal becomes the remembered one.
    settings.selectProvider(settings.selectedProvider);
    return reading;
}

}  // namespace mirvel
