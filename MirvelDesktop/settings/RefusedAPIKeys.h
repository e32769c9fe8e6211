#pragma once

#include "settings/APIKeyStorageError.h"
#include "settings/ProviderSlot.h"

#include <array>
#include <mutex>
#include <optional>

namespace mirvel {

// The keys typed into the settings that the credential store refused, by slot, each with the
// refusal. A request for such a provider fails with it rather than use whatever the store still
// holds for the slot. Set on the main thread by the settings store; read from any thread.
class RefusedAPIKeys {
public:
    std::optional<APIKeyStorageError> refusal(ProviderSlot slot) const {
        const std::lock_guard lock(mutex_);
        return refusals_[slotIndex(slot)];
    }

    void set(ProviderSlot slot, std::optional<APIKeyStorageError> refusal) {
        const std::lock_guard lock(mutex_);
        refusals_[slotIndex(slot)] = std::move(refusal);
    }

private:
    mutable std::mutex mutex_;
    std::array<std::optional<APIKeyStorageError>, allProviderSlots.size()> refusals_;
};

}  // namespace mirvel
