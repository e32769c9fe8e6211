#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The secure store of the API keys: one entry per name. "No entry" and "could not read" are
// told apart: the first is nothing, the second a PlatformError, so that a locked or absent
// keyring is never mistaken for a key the user removed. Implementations are safe to use from
// any thread. Secrets never appear in the errors' texts.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The secret stored under the name, or nothing when there is no entry. Throws PlatformError
    // when the store could not be read.
    virtual std::optional<std::string> read(std::string_view name) const = 0;

    // Stores the secret under the name, replacing an earlier one. Throws PlatformError.
    virtual void write(std::string_view name, std::string_view secret) = 0;

    // Removes the entry under the name; a missing entry is no failure. Throws PlatformError.
    virtual void remove(std::string_view name) = 0;
};

}  // namespace mirvel
