#pragma once

#include "platform/CredentialStore.h"
#include "platform/PreferencesStore.h"
#include "settings/PreferenceKeys.h"
#include "settings/MirvelLLMSettings.h"
#include "settings/StoredAPIKeys.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The settings stored under "mirvel.llmSettings", with whatever keys the JSON still carries in
// the clear; nothing when no data is stored or it does not read.
std::optional<MirvelLLMSettings> readStoredLLMSettingsJson(const PreferencesStore& preferences);

// The stored settings with their keys: a key the JSON still carries, else its slot's entry.
// Nothing when no readable settings are stored. Throws the credential store's PlatformError when
// the key the selected provider needs could not be read, so that a locked keyring is reported
// as such and not as a key that was never configured. Safe from any thread; writes nothing.
std::optional<MirvelLLMSettings> loadStoredLLMSettings(const PreferencesStore& preferences,
                                                       const CredentialStore& credentials);

using LLMSettingsLoader = std::function<MirvelLLMSettings()>;

// Reads the stored settings at every call, the default value when none are readable.
LLMSettingsLoader storedLLMSettingsLoader(std::shared_ptr<const PreferencesStore> preferences,
                                          std::shared_ptr<const CredentialStore> credentials);

// The settings store's side of the stored settings: the JSON in the preferences and the keys in
// the credential store, kept so that no key is ever lost on the way:
// - a key is blanked in the JSON only once the credential store has accepted it;
// - a slot whose entry could not be read is never written back empty;
// - entries are written only when their key changed, so a value that fell back to the
//   defaults keeps the keys already stored (fillKeys).
class LLMSettingsPersistence {
public:
    LLMSettingsPersistence(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<CredentialStore> credentials);

    // Reads every slot's entry and the stored JSON; the settings come back with their keys.
    std::optional<MirvelLLMSettings> load();

    // Whether the JSON last read or written still carries a key in the clear.
    bool storedJsonCarriesKeys() const;

    // Gives every empty key of the settings its slot's stored key, where that is known.
    void fillKeys(MirvelLLMSettings& settings) const { storedKeys_.fillEmptyKeys(settings); }

    // Writes the keys that changed to the credential store, then the JSON with blank keys.
    // Returns the descriptions of what could not be written, none of which holds a key.
    std::vector<std::string> persist(const MirvelLLMSettings& settings);

private:
    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<CredentialStore> credentials_;
    StoredAPIKeys storedKeys_;
    // Keys the stored JSON still carries because the credential store has not taken them yet.
    std::array<std::optional<Text>, allProviderSlots.size()> keysInJson_;
};

}  // namespace mirvel
