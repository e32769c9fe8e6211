/*
 * Collects log lines in memory in the order written; entries() refers to the live list, which
 * later writes and clear() change, while messages() returns a copy of the texts alone.
 */
#pragma once

#include "platform/Log.h"

#include <vector>

namespace mirvel {

// Keeps every line written, for tests to compare.
class RecordingLog final : public Log {
public:
    struct Entry {
        LogLevel level;
        std::string category;
        std::string message;
        bool operator==(const Entry&) const = default;
    };

    void write(LogLevel level, std::string_view category, std::string_view message) override {
        // The views are copied into strings, as their text need not outlive the call.
        entries_.push_back({level, std::string(category), std::string(message)});
    }

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> messages() const {
        std::vector<std::string> result;
        for (const auto& entry : entries_) result.push_back(entry.message);
        return result;
    }
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace mirvel
