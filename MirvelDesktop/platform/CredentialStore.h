#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The secure store of the API keys: one entry per name. "No entry" and "could not read" are
// told apart: the first is nothing, the second a PlatformError (a CredentialStoreError where the
// store can tell its reason), so that a locked or absent keyring is never mistaken for a key the
// user removed. Implementations are safe to use from any thread, but for watchAppearance().
// Secrets never appear in the errors' texts.
class CredentialStore {
public:
    // Kept for as long as its owner wants to hear of the store's appearance.
    class AppearanceWatch {
    public:
        virtual ~AppearanceWatch() = default;
    };

    virtual ~CredentialStore() = default;

    // The secret stored under the name, or nothing when there is no entry. Throws PlatformError
    // when the store could not be read.
    virtual std::optional<std::string> read(std::string_view name) const = 0;

    // Stores the secret under the name, replacing an earlier one. Throws PlatformError.
    virtual void write(std::string_view name, std::string_view secret) = 0;

    // Removes the entry under the name; a missing entry is no failure. Throws PlatformError.
    virtual void remove(std::string_view name) = 0;

    // Calls `appeared` on the main thread each time the store comes up on the session, as a
    // keyring started after Mirvel does, for as long as the returned watch is kept. Main thread
    // only. A store that is always there returns nothing.
    virtual std::unique_ptr<AppearanceWatch> watchAppearance(std::function<void()> /*appeared*/) { return nullptr; }
};

}  // namespace mirvel
