/*
 * Reads the stored settings without changing them, for callers that need them complete with keys.
 * The JSON comes first, then the credential store fills the keys that are empty, and a failure to
 * read an entry counts only if the selected provider is left without its key. The loader adds a
 * check for refused keys ahead of that.
 */
#include "settings/LLMSettingsStorage.h"

#include "settings/PreferenceKeys.h"
#include "settings/StoredAPIKeys.h"

namespace mirvel {
namespace {

// Gives the settings the keys of the credential store; see loadStoredLLMSettings().
void fillStoredKeys(MirvelLLMSettings& settings, const CredentialStore& credentials) {
    const auto storedKeys = StoredAPIKeys::read(credentials);
    storedKeys.fillEmptyKeys(settings);
    // Unreadable entries of other slots are passed over, and a kind without a slot needs no key.
    if (const auto slot = slotOf(settings.selectedProvider); slot && settings.apiKey(*slot).empty()) {
        storedKeys.throwIfUnreadable(*slot);
    }
}

}  // namespace

std::optional<MirvelLLMSettings> readStoredLLMSettingsJson(const PreferencesStore& preferences) {
    const auto data = preferences.data(preferenceKeys::llmSettings);
    if (!data) return std::nullopt;
    const auto document = json::parse(data->bytes);
    if (!document) return std::nullopt;
    return MirvelLLMSettings::fromJson(*document);
}

std::optional<MirvelLLMSettings> loadStoredLLMSettings(const PreferencesStore& preferences,
                                                       const CredentialStore& credentials) {
    auto settings = readStoredLLMSettingsJson(preferences);
    if (settings) fillStoredKeys(*settings, credentials);
    return settings;
}

LLMSettingsLoader storedLLMSettingsLoader(std::shared_ptr<const PreferencesStore> preferences,
                                          std::shared_ptr<const CredentialStore> credentials,
                                          std::shared_ptr<const RefusedAPIKeys> refusedKeys) {
    // The function shares ownership of all three sources, so it can be kept and called after its
    // creator is gone.
    return [preferences = std::move(preferences), credentials = std::move(credentials),
            refusedKeys = std::move(refusedKeys)] {
        auto settings = readStoredLLMSettingsJson(*preferences);
        if (!settings) return MirvelLLMSettings{};
        // Whatever the credential store still holds for the slot is not the key the user typed.
        if (const auto slot = slotOf(settings->selectedProvider)) {
            // Checked before the credential store is read: if "A" is stored and "B" was refused, a
            // request fails here instead of going out with "A".
            if (auto refusal = refusedKeys->refusal(*slot)) throw std::move(*refusal);
        }
        fillStoredKeys(*settings, *credentials);
        return *settings;
    };
}

}  // namespace mirvel
