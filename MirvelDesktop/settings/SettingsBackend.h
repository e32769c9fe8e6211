#pragma once

#include "platform/CredentialStore.h"
#include "platform/PreferencesStore.h"

#include <memory>

namespace mirvel {

// Where the settings store keeps its values: the preferences and the credential store, always
// chosen together so that throw-away settings never reach the user's real keyring.
struct SettingsBackend {
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<CredentialStore> credentials;

    // The standard preferences file and the session's Secret Service; the same objects at
    // every call, to be shared by the settings store, the configured client's loader and the
    // prompt options.
    static SettingsBackend live();

    // A new in-memory suite named "MirvelPreview-" and a new UUID, with keys of its own in
    // memory: nothing changed here outlives the process or touches the live entries.
    static SettingsBackend preview();
};

}  // namespace mirvel
