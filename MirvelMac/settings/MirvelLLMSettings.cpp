/*
 * Converts the LLM settings to and from JSON and keeps the selected provider in step with two
 * remembered choices, one among the managed local providers and one among the custom endpoints.
 * Reading lays the stored members over a default object, repairs remembered providers of the wrong
 * group and then passes the selection through selectProvider. A single member that is present but
 * does not decode rejects the whole record.
 */
#include "settings/MirvelLLMSettings.h"

namespace mirvel {
namespace {

// A member that is absent or null keeps `target` as it is; any other value must decode.
template <typename T>
bool readMember(const json::ObjectReader& reader, std::string_view key, T& target) {
    const json::Json* value = reader.find(key);
    if (value == nullptr || value->is_null()) return true;
    auto decoded = json::decode<T>(*value);
    if (!decoded) return false;
    target = std::move(*decoded);
    return true;
}

}  // namespace

// A provider in neither group changes only the selection, so both remembered choices survive.
void MirvelLLMSettings::selectProvider(LLMProviderKind kind) {
    selectedProvider = kind;
    if (isManagedLocal(kind)) {
        lastLocalModelProvider = kind;
    } else if (isCustomEndpoint(kind)) {
        lastCustomAPIProvider = kind;
    }
}

Text& MirvelLLMSettings::apiKey(ProviderSlot slot) {
    // The cast is allowed because this overload is called on a non-const object.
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
    // Reached only by a slot value not listed above; the function must still return a reference to
    // a member.
    return openAI.apiKey;
}

json::Json MirvelLLMSettings::toJson() const {
    return json::ObjectWriter()
        .set("selectedProvider", selectedProvider)
        .set("lastLocalModelProvider", lastLocalModelProvider)
        .set("lastCustomAPIProvider", lastCustomAPIProvider)
        .set("openAI", openAI)
        .set("gemini", gemini)
        .set("local", local)
        .set("api", api)
        .set("anthropic", anthropic)
        .take();
}

std::optional<MirvelLLMSettings> MirvelLLMSettings::fromJson(const json::Json& value) {
    if (!value.is_object()) return std::nullopt;
    const json::ObjectReader reader(value);
    MirvelLLMSettings settings;
    const bool complete = readMember(reader, "selectedProvider", settings.selectedProvider) &&
                          readMember(reader, "lastLocalModelProvider", settings.lastLocalModelProvider) &&
                          readMember(reader, "lastCustomAPIProvider", settings.lastCustomAPIProvider) &&
                          readMember(reader, "openAI", settings.openAI) &&
                          readMember(reader, "gemini", settings.gemini) && readMember(reader, "local", settings.local) &&
                          readMember(reader, "api", settings.api) && readMember(reader, "anthropic", settings.anthropic);
    if (!complete) return std::nullopt;
    // A remembered provider can decode well and still belong to the wrong group; it is replaced
    // here rather than failing the record.
    if (!isManagedLocal(settings.lastLocalModelProvider)) {
        settings.lastLocalModelProvider = LLMProviderKind::gemma4E4BLocal;
    }
    if (!isCustomEndpoint(settings.lastCustomAPIProvider)) settings.lastCustomAPIProvider = LLMProviderKind::api;
    // Runs last so that the selection wins: if the record selects one custom endpoint and
    // remembers another, the selected one becomes the remembered one.
    settings.selectProvider(settings.selectedProvider);
    return settings;
}

}  // namespace mirvel
