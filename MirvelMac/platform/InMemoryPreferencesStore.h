#pragma once

#include "platform/PreferencesStore.h"

#include <map>
#include <mutex>
#include <string>

namespace mirvel {

// Preferences kept in memory only: the preview environment's throw-away suite and the tests'
// stores. Nothing written here outlives the object.
class InMemoryPreferencesStore final : public PreferencesStore {
public:
    explicit InMemoryPreferencesStore(std::string suiteName = {}) : suiteName_(std::move(suiteName)) {}

    const std::string& suiteName() const { return suiteName_; }

    std::optional<PreferenceValue> value(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        const auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }

    void setValue(std::string_view key, PreferenceValue value) override {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(std::string(key), std::move(value));
    }

private:
    const std::string suiteName_;
    mutable std::mutex mutex_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace mirvel
