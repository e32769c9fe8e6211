#include "settings/SettingsBackend.h"

#include "core/Uuid.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InMemoryPreferencesStore.h"
#include "platform/linux/JsonFilePreferencesStore.h"
#include "platform/linux/SecretServiceCredentialStore.h"

namespace mirvel {

SettingsBackend SettingsBackend::live() {
    // One standard domain per process: the file is read once, so every reader must share the
    // object the settings store writes through.
    static const SettingsBackend standard{
        .preferences = std::make_shared<JsonFilePreferencesStore>(JsonFilePreferencesStore::standardPath()),
        .credentials = std::make_shared<SecretServiceCredentialStore>(),
    };
    return standard;
}

SettingsBackend SettingsBackend::preview() {
    return {
        .preferences = std::make_shared<InMemoryPreferencesStore>("MirvelPreview-" + Uuid::random().string()),
        .credentials = std::make_shared<InMemoryCredentialStore>(),
    };
}

}  // namespace mirvel
