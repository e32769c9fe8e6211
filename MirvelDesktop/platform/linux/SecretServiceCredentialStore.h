#pragma once

#include "platform/CredentialStore.h"

#include <mutex>
#include <set>
#include <string>

namespace mirvel {

// The API keys in the Secret Service (GNOME Keyring, KWallet) of the session, one item per
// name in the default collection. There is no fallback to plain files: when no Secret Service
// answers, every operation fails with a CredentialStoreError whose reason is "No keyring is
// available". Its appearance is the Secret Service's bus name coming up on the session bus.
// Items are kept under a schema named after the application id; a key stored under the id
// Mirvel had before is moved under the current one when it is first read.
class SecretServiceCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> read(std::string_view name) const override;
    void write(std::string_view name, std::string_view secret) override;
    void remove(std::string_view name) override;
    std::unique_ptr<AppearanceWatch> watchAppearance(std::function<void()> appeared) override;

private:
    // libsecret's synchronous calls each spin a private main loop; one at a time keeps them
    // from interleaving on the session bus connection.
    mutable std::mutex mutex_;
    // The names whose item under the schema of the earlier application id has been moved, or
    // was never there, so that a missing key costs the keyring one lookup, not two.
    mutable std::set<std::string> earlierSchemaSettled_;
};

}  // namespace mirvel
