#pragma once

#include "core/Text.h"
#include "platform/CredentialStore.h"
#include "settings/APIKeyStorageError.h"
#include "settings/MirvelLLMSettings.h"
#include "settings/ProviderSlot.h"

#include <array>
#include <optional>
#include <string>

namespace mirvel {

// What the credential store holds for each provider slot, as far as it is known: the key (empty
// for no entry), or unknown when the entry could not be read (a locked or absent keyring).
class StoredAPIKeys {
public:
    // Reads every slot's entry; a failed read leaves that slot unknown.
    static StoredAPIKeys read(const CredentialStore& credentials);

    // The stored key, or nothing when the slot is unknown.
    const std::optional<Text>& key(ProviderSlot slot) const { return keys_[slotIndex(slot)]; }

    // Records a key the credential store has just accepted.
    void remember(ProviderSlot slot, Text key);

    // Gives every empty key of the settings its slot's stored key, where that is known.
    void fillEmptyKeys(MirvelLLMSettings& settings) const;

    // Why the slot's entry could not be read; nothing for a known slot.
    std::optional<APIKeyStorageError> readFailure(ProviderSlot slot) const;

    // Throws readFailure() of the slot, when there is one.
    void throwIfUnreadable(ProviderSlot slot) const;

private:
    std::array<std::optional<Text>, allProviderSlots.size()> keys_;
    // The credential store's reasons.
    std::array<std::string, allProviderSlots.size()> readFailures_;
};

}  // namespace mirvel
