#include "settings/LLMSettingsStorage.h"

#include "core/Error.h"

#include <algorithm>

namespace mirvel {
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
    if (!settings) return std::nullopt;
    const auto storedKeys = StoredAPIKeys::read(credentials);
    storedKeys.fillEmptyKeys(*settings);
    if (const auto slot = slotOf(settings->selectedProvider); slot && settings->apiKey(*slot).empty()) {
        storedKeys.throwIfUnreadable(*slot);
    }
    return settings;
}

LLMSettingsLoader storedLLMSettingsLoader(std::shared_ptr<const PreferencesStore> preferences,
                                          std::shared_ptr<const CredentialStore> credentials) {
    return [preferences = std::move(preferences), credentials = std::move(credentials)] {
        return loadStoredLLMSettings(*preferences, *credentials).value_or(MirvelLLMSettings{});
    };
}

LLMSettingsPersistence::LLMSettingsPersistence(std::shared_ptr<PreferencesStore> preferences,
                                               std::shared_ptr<CredentialStore> credentials)
    : preferences_(std::move(preferences)), credentials_(std::move(credentials)) {}

std::optional<MirvelLLMSettings> LLMSettingsPersistence::load() {
    storedKeys_ = StoredAPIKeys::read(*credentials_);
    auto settings = readStoredLLMSettingsJson(*preferences_);
    if (!settings) return std::nullopt;
    for (const ProviderSlot slot : allProviderSlots) {
        const Text& carried = settings->apiKey(slot);
        if (!carried.empty()) keysInJson_[slotIndex(slot)] = carried;
    }
    storedKeys_.fillEmptyKeys(*settings);
    return settings;
}

bool LLMSettingsPersistence::storedJsonCarriesKeys() const {
    return std::ranges::any_of(keysInJson_, [](const std::optional<Text>& key) { return key.has_value(); });
}

std::vector<std::string> LLMSettingsPersistence::persist(const MirvelLLMSettings& settings) {
    std::vector<std::string> failures;
    MirvelLLMSettings stored = settings;
    for (const ProviderSlot slot : allProviderSlots) {
        const Text& key = settings.apiKey(slot);
        const auto& storedKey = storedKeys_.key(slot);
        if (storedKey && *storedKey == key) {
            keysInJson_[slotIndex(slot)].reset();
        } else if (storedKey || !key.empty()) {
            try {
                if (key.empty()) {
                    credentials_->remove(enumName(slot));
                } else {
                    credentials_->write(enumName(slot), key.str());
                }
                storedKeys_.remember(slot, key);
                keysInJson_[slotIndex(slot)].reset();
            } catch (const PlatformError& error) {
                failures.push_back("The API key of the " + std::string(enumName(slot)) +
                                   " provider was not stored: " + error.message());
            }
        }
        stored.apiKey(slot) = keysInJson_[slotIndex(slot)].value_or(Text());
    }
    try {
        preferences_->setValue(preferenceKeys::llmSettings, PreferenceData{json::dump(stored.toJson())});
    } catch (const PlatformError& error) {
        failures.push_back(error.message());
    }
    return failures;
}

}  // namespace mirvel
