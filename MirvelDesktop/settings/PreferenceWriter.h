#pragma once

#include "platform/PreferencesStore.h"
#include "settings/SerialWorkQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace mirvel {

// The settings store's writes to the preferences, made on a thread of their own in the order
// they were asked for, so that the main thread never waits on the file system (a lock held by
// another copy of Mirvel, a slow disk, a network home folder). Readers of the preferences see a
// value once its write has run.
class PreferenceWriter {
public:
    // `failed` runs on the owner's thread with the description of each write that failed.
    PreferenceWriter(std::shared_ptr<PreferencesStore> preferences, std::function<void(const std::string&)> failed);

    void write(std::string key, PreferenceValue value);

    // Waits, at most the limit, until every write asked for so far has run.
    bool finish(std::chrono::milliseconds limit) { return writes_.finish(limit); }

private:
    std::shared_ptr<PreferencesStore> preferences_;
    std::function<void(const std::string&)> failed_;
    SerialWorkQueue writes_;
};

}  // namespace mirvel
