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
                                               std::shared_ptr<CredentialStore> credentials,
                                               std::function<void(const KeyStored&)> keyStored)
    : preferences_(std::move(preferences)), credentials_(std::move(credentials)), keyStored_(std::move(keyStored)) {}

std::optional<MirvelLLMSettings> LLMSettingsPersistence::load() {
    auto settings = readStoredLLMSettingsJson(*preferences_);
    if (!settings) return std::nullopt;
    for (const ProviderSlot slot : allProviderSlots) {
        const Text& carried = settings->apiKey(slot);
        if (!carried.empty()) keysInJson_[slotIndex(slot)] = carried;
    }
    return settings;
}

void LLMSettingsPersistence::readStoredKeys(std::function<void()> arrived) {
    credentials_.call<StoredAPIKeys>([](CredentialStore& store) { return StoredAPIKeys::read(store); },
                                     [this, arrived = std::move(arrived)](StoredAPIKeys keys) {
                                         storedKeys_ = std::move(keys);
                                         arrived();
                                     });
}

bool LLMSettingsPersistence::storedJsonCarriesKeys() const {
    return std::ranges::any_of(keysInJson_, [](const std::optional<Text>& key) { return key.has_value(); });
}

std::optional<std::string> LLMSettingsPersistence::persist(const MirvelLLMSettings& settings) {
    MirvelLLMSettings stored = settings;
    for (const ProviderSlot slot : allProviderSlots) {
        const Text& key = settings.apiKey(slot);
        auto& requested = requestedKeys_[slotIndex(slot)];
        // What the credential store holds once it has answered every write asked of it.
        const std::optional<Text>& expected = requested ? requested : storedKeys_.key(slot);
        if (expected ? *expected != key : !key.empty()) {
            requested = key;
            credentials_.write(std::string(enumName(slot)), key.empty() ? std::nullopt : std::optional(key.str()),
                               [this, slot, key](const std::optional<std::string>& failure) {
                                   keyWritten(slot, key, failure);
                               });
        } else if (expected && !requested) {
            keysInJson_[slotIndex(slot)].reset();
        }
        stored.apiKey(slot) = keysInJson_[slotIndex(slot)].value_or(Text());
    }
    try {
        preferences_->setValue(preferenceKeys::llmSettings, PreferenceData{json::dump(stored.toJson())});
    } catch (const PlatformError& error) {
        return error.message();
    }
    return std::nullopt;
}

void LLMSettingsPersistence::keyWritten(ProviderSlot slot, const Text& key, const std::optional<std::string>& failure) {
    auto& requested = requestedKeys_[slotIndex(slot)];
    if (requested == key) requested.reset();
    if (failure) {
        keyStored_({"The API key of the " + std::string(enumName(slot)) + " provider was not stored: " + *failure});
        return;
    }
    storedKeys_.remember(slot, key);
    const bool carried = keysInJson_[slotIndex(slot)].has_value();
    keysInJson_[slotIndex(slot)].reset();
    keyStored_({std::nullopt, carried});
}

bool LLMSettingsPersistence::finishCredentialCalls(std::chrono::milliseconds limit) {
    return credentials_.finish(limit);
}

}  // namespace mirvel
