/*
 * Keeps a copy of the credential store's keys, taken slot by slot in read() and updated by
 * remember(). An empty optional marks a slot whose entry could not be read, and its reason is kept
 * beside it for readFailure().
 */
#include "settings/StoredAPIKeys.h"

#include "core/Error.h"

namespace mirvel {

StoredAPIKeys StoredAPIKeys::read(const CredentialStore& credentials) {
    StoredAPIKeys stored;
    for (const ProviderSlot slot : allProviderSlots) {
        try {
            // A missing entry becomes an empty key, which counts as known, unlike a failed read.
            stored.keys_[slotIndex(slot)] = Text(credentials.read(enumName(slot)).value_or(std::string()));
        } catch (const PlatformError& error) {
            stored.readFailures_[slotIndex(slot)] = APIKeyStorageError::reasonOf(error);
        }
    }
    return stored;
}

void StoredAPIKeys::remember(ProviderSlot slot, Text key) {
    keys_[slotIndex(slot)] = std::move(key);
    readFailures_[slotIndex(slot)].clear();
}

void StoredAPIKeys::fillEmptyKeys(MirvelLLMSettings& settings) const {
    for (const ProviderSlot slot : allProviderSlots) {
        Text& apiKey = settings.apiKey(slot);
        // A key the settings already carry wins over the stored one.
        if (apiKey.empty() && key(slot)) apiKey = *key(slot);
    }
}

std::optional<APIKeyStorageError> StoredAPIKeys::readFailure(ProviderSlot slot) const {
    if (key(slot)) return std::nullopt;
    return APIKeyStorageError(APIKeyStorageError::Kind::notRead, slot, readFailures_[slotIndex(slot)]);
}

void StoredAPIKeys::throwIfUnreadable(ProviderSlot slot) const {
    if (auto failure = readFailure(slot)) throw *failure;
}

}  // namespace mirvel
