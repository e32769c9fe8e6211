#pragma once

#include "platform/CredentialStore.h"

#include <map>
#include <mutex>
#include <string>

namespace mirvel {

// Secrets kept in memory only: the preview environment's keys, which must never reach the
// user's real keyring, and the tests' stores.
class InMemoryCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> read(std::string_view name) const override {
        std::lock_guard lock(mutex_);
        const auto found = secrets_.find(name);
        if (found == secrets_.end()) return std::nullopt;
        return found->second;
    }

    void write(std::string_view name, std::string_view secret) override {
        std::lock_guard lock(mutex_);
        secrets_.insert_or_assign(std::string(name), std::string(secret));
    }

    void remove(std::string_view name) override {
        std::lock_guard lock(mutex_);
        if (const auto found = secrets_.find(name); found != secrets_.end()) secrets_.erase(found);
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace mirvel
