/*
 * Holds the rules of the settings value itself: selecting a provider also updates the remembered
 * kind of its group, a slot leads to the key in its record, and the JSON form is written here but
 * read through readLLMSettings().
 */
#include "settings/MirvelLLMSettings.h"

#include "settings/LLMSettingsReading.h"

namespace mirvel {

void MirvelLLMSettings::selectProvider(LLMProviderKind kind) {
    selectedProvider = kind;
    // Other kinds, such as openAI, leave both remembered kinds untouched, so the last choice in
    // each group survives a change of provider.
    if (isManagedLocal(kind)) {
        lastLocalModelProvider = kind;
    } else if (isCustomEndpoint(kind)) {
        lastCustomAPIProvider = kind;
    }
}

Text& MirvelLLMSettings::apiKey(ProviderSlot slot) {
    // The const overload holds the only slot mapping. Casting const away is allowed because this
    // object is not const here.
    return const_cast<Text&>(std::as_const(*this).apiKey(slot));
}

const Text& MirvelLLMSettings::apiKey(ProviderSlot slot) const {
    switch (slot) {
    case ProviderSlot::openAI: return openAI.apiKey;
    case ProviderSlot::gemini: return gemini.apiKey;
    case ProviderSlot::local: return local.apiKey;
    case ProviderSlot::api: return api.apiKey;
    case ProviderSlot::anthropic: return anthropic.apiKey;
    }
    // Every named slot has returned above; this gives a value outside the enumeration a result
    // too.
    return openAI.apiKey;
}

json::Json MirvelLLMSettings::toJson() const {
    json::Json object = json::ObjectWriter()
                            .set("selectedProvider", selectedProvider)
                            .set("lastLocalModelProvider", lastLocalModelProvider)
                            .set("lastCustomAPIProvider", lastCustomAPIProvider)
                            .take();
    object["openAI"] = openAI.toJson();
    object["gemini"] = gemini.toJson();
    object["local"] = local.toJson();
    object["api"] = api.toJson();
    object["anthropic"] = anthropic.toJson();
    return object;
}

// The list of unreadable members is dropped; a caller that has to report them uses
// readLLMSettings() directly.
std::optional<MirvelLLMSettings> MirvelLLMSettings::fromJson(const json::Json& value) {
    auto reading = readLLMSettings(value);
    if (!reading) return std::nullopt;
    return std::move(reading->settings);
}

}  // namespace mirvel
