#pragma once

#include "core/Error.h"
#include "settings/ProviderSlot.h"

#include <string>

namespace mirvel {

// An API key that the credential store did not take, or that could not be read from it: "The
// OpenAI API key could not be stored: No keyring is available." The key field, the settings'
// warning line and a request for that provider all say it, so that a key that exists only in
// this process is never shown or used as if it were configured. Never holds the key.
class APIKeyStorageError final : public Error {
public:
    enum class Kind { notStored, notRead };

    APIKeyStorageError(Kind kind, ProviderSlot slot, std::string reason);

    // The reason a credential store gave for the failure: a CredentialStoreError's own, the
    // whole message of any other error.
    static std::string reasonOf(const PlatformError& failure);

    // The same, said beside the key field itself: "Not stored: No keyring is available."
    std::string fieldNote() const;

    Kind kind() const { return kind_; }
    ProviderSlot slot() const { return slot_; }
    // Why, as the credential store said it: "No keyring is available".
    const std::string& reason() const { return reason_; }

    bool operator==(const APIKeyStorageError& other) const {
        return kind_ == other.kind_ && slot_ == other.slot_ && reason_ == other.reason_;
    }

private:
    Kind kind_;
    ProviderSlot slot_;
    std::string reason_;
};

}  // namespace mirvel
