#pragma once

#include "platform/CredentialStore.h"
#include "platform/PreferencesStore.h"
#include "settings/MirvelLLMSettings.h"
#include "settings/RefusedAPIKeys.h"

#include <functional>
#include <memory>
#include <optional>

namespace mirvel {

// The settings stored under "mirvel.llmSettings", with whatever keys the JSON still carries in
// the clear; nothing when no data is stored or it does not read.
std::optional<MirvelLLMSettings> readStoredLLMSettingsJson(const PreferencesStore& preferences);

// The stored settings with their keys: a key the JSON still carries, else its slot's entry.
// Nothing when no readable settings are stored. Throws APIKeyStorageError when the key the
// selected provider needs could not be read, so that a locked or absent keyring is reported as
// such and not as a key that was never configured. Safe from any thread; writes nothing.
std::optional<MirvelLLMSettings> loadStoredLLMSettings(const PreferencesStore& preferences,
                                                       const CredentialStore& credentials);

using LLMSettingsLoader = std::function<MirvelLLMSettings()>;

// Reads the stored settings at every call, the default value when none are readable. A request
// for a provider whose typed key the credential store refused fails with that refusal.
LLMSettingsLoader storedLLMSettingsLoader(std::shared_ptr<const PreferencesStore> preferences,
                                          std::shared_ptr<const CredentialStore> credentials,
                                          std::shared_ptr<const RefusedAPIKeys> refusedKeys);

}  // namespace mirvel
