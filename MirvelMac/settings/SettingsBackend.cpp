/*
 * Builds the pair of stores that settings are kept in: live uses a JSON file and the Secret
 * Service, preview keeps both in memory.
 */
#include "settings/SettingsBackend.h"

#include "core/Uuid.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InMemoryPreferencesStore.h"
#include "platform/linux/JsonFilePreferencesStore.h"
#include "platform/linux/SecretServiceCredentialStore.h"

namespace mirvel {

SettingsBackend SettingsBackend::live() {
    return {
        .preferences = std::make_shared<JsonFilePreferencesStore>(JsonFilePreferencesStore::standardPath()),
        .credentials = std::make_shared<SecretServiceCredentialStore>(),
    };
}

// The random UUID gives each preview a preferences name of its own.
SettingsBackend SettingsBackend::preview() {
    return {
        .preferences = std::make_shared<InMemoryPreferencesStore>("MirvelPreview-" + Uuid::random().string()),
        .credentials = std::make_shared<InMemoryCredentialStore>(),
    };
}

}  // namespace mirvel
