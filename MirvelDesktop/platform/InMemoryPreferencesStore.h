/*
 * Two maps behind one mutex hold the preference values and the texts kept aside. Each method that
 * touches them holds the lock throughout and hands back copies, so no caller keeps a reference
 * into a map that another thread may change.
 */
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

    std::string keepAside(std::string_view key, std::string_view contents) override {
        std::lock_guard lock(mutex_);
        // For the key "theme" this gives "theme.unreadable"; a second call for that key replaces
        // the earlier text, and values_ stays as it was.
        const std::string where = std::string(key) + ".unreadable";
        keptAside_.insert_or_assign(where, std::string(contents));
        return where;
    }

    // What keepAside() kept for the key.
    std::optional<std::string> keptAside(std::string_view key) const {
        std::lock_guard lock(mutex_);
        // The suffix must match the one keepAside() appends.
        const auto found = keptAside_.find(std::string(key) + ".unreadable");
        if (found == keptAside_.end()) return std::nullopt;
        return found->second;
    }

private:
    // Const, so suiteName() can return a reference without locking.
    const std::string suiteName_;
    mutable std::mutex mutex_;
    // The transparent comparator lets find() take a string_view without building a string.
    std::map<std::string, PreferenceValue, std::less<>> values_;
    std::map<std::string, std::string, std::less<>> keptAside_;
};

}  // namespace mirvel
