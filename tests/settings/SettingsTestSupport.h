#pragma once

#include "core/Error.h"
#include "platform/CredentialStoreError.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InMemoryPreferencesStore.h"
#include "settings/MirvelLLMSettings.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mirvel {

// Failure messages print settings records; keys are shown only as set or empty, so that no key
// ever reaches the test output.
inline json::Json withMaskedKey(json::Json record) {
    auto& key = record["apiKey"];
    key = key.get<std::string>().empty() ? "<empty>" : "<key set>";
    return record;
}

template <typename Record>
    requires requires(const Record& record) {
        record.apiKey;
        record.toJson();
    }
void PrintTo(const Record& record, std::ostream* out) {
    *out << json::dump(withMaskedKey(record.toJson()));
}

// Client configurations: what identifies them, never the key.
template <typename Configuration>
    requires requires(const Configuration& configuration) {
        configuration.apiKey;
        configuration.endpoint;
        configuration.model;
    } && (!requires(const Configuration& configuration) { configuration.toJson(); })
void PrintTo(const Configuration& configuration, std::ostream* out) {
    *out << configuration.endpoint << " " << configuration.model << " key "
         << (configuration.apiKey.empty() ? "<empty>" : "<set>");
}

inline void PrintTo(const MirvelLLMSettings& settings, std::ostream* out) {
    json::Json shown = settings.toJson();
    for (const char* record : {"openAI", "gemini", "local", "api", "anthropic"}) shown[record] = withMaskedKey(shown[record]);
    *out << json::dump(shown);
}

// The default settings with one change made, for expected values.
inline MirvelLLMSettings defaultsWith(const std::function<void(MirvelLLMSettings&)>& change) {
    MirvelLLMSettings settings;
    change(settings);
    return settings;
}

// An in-memory credential store whose reads and writes can be made to fail per entry, as a
// locked or absent keyring does, and that comes up on the session when told to.
class ScriptedCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> read(std::string_view name) const override {
        ++readCount;
        if (failingReads.contains(std::string(name))) {
            throw CredentialStoreError("Mirvel could not read the secure credential store: The keyring is locked.",
                                       "The keyring is locked");
        }
        return entries.read(name);
    }
    void write(std::string_view name, std::string_view secret) override {
        refuseIfFailing(name);
        ++writeCount;
        entries.write(name, secret);
    }
    void remove(std::string_view name) override {
        refuseIfFailing(name);
        ++writeCount;
        entries.remove(name);
    }
    std::unique_ptr<AppearanceWatch> watchAppearance(std::function<void()> appeared) override {
        return std::make_unique<Watch>(*this, std::move(appeared));
    }

    // The store comes up: every watch kept hears of it.
    void appear() {
        const auto watches = watches_;
        for (const Watch* watch : watches) watch->appeared();
    }

    InMemoryCredentialStore entries;
    std::set<std::string> failingReads;
    std::set<std::string> failingWrites;
    std::string refusal = "The keyring refused the entry";
    mutable int readCount = 0;
    int writeCount = 0;

private:
    struct Watch final : AppearanceWatch {
        Watch(ScriptedCredentialStore& store, std::function<void()> appeared) : store(store), appeared(std::move(appeared)) {
            store.watches_.insert(this);
        }
        ~Watch() override { store.watches_.erase(this); }
        ScriptedCredentialStore& store;
        std::function<void()> appeared;
    };

    void refuseIfFailing(std::string_view name) const {
        if (failingWrites.contains(std::string(name))) {
            throw CredentialStoreError("Mirvel could not write to the secure credential store: " + refusal + ".", refusal);
        }
    }

    std::set<const Watch*> watches_;
};

// Holds the calls that pass it while it is closed, as a keyring does while it asks the user
// something or a file system while it is busy, and notes the thread of every call. A call from
// the thread that made it (the test's main thread) is counted and let through at once, so a test
// of code that calls from the main thread fails instead of hanging.
class CallGate {
public:
    void pass() const {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() == mainThread_) {
            ++callsOnMainThread_;
            return;
        }
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --held_;
    }
    void close() {
        const std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Waits until this many calls are held at the closed gate.
    void waitForHeldCalls(int count) const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_ >= count; });
    }
    int callsOnMainThread() const {
        const std::lock_guard lock(mutex_);
        return callsOnMainThread_;
    }

private:
    const std::thread::id mainThread_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool open_ = true;
    mutable int held_ = 0;
    mutable int callsOnMainThread_ = 0;
};

// A credential store that answers only while its gate is open.
class GatedCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> read(std::string_view name) const override {
        gate.pass();
        return entries.read(name);
    }
    void write(std::string_view name, std::string_view secret) override {
        gate.pass();
        entries.write(name, secret);
        const std::lock_guard lock(mutex_);
        writes_.emplace_back(secret);
    }
    void remove(std::string_view name) override {
        gate.pass();
        entries.remove(name);
        const std::lock_guard lock(mutex_);
        writes_.emplace_back(std::nullopt);
    }

    void close() { gate.close(); }
    void open() { gate.open(); }
    void waitForHeldCalls(int count) const { gate.waitForHeldCalls(count); }
    int callsOnMainThread() const { return gate.callsOnMainThread(); }
    // The secrets written, in order; nothing for a removed entry.
    std::vector<std::optional<std::string>> writes() const {
        const std::lock_guard lock(mutex_);
        return writes_;
    }

    InMemoryCredentialStore entries;
    CallGate gate;

private:
    mutable std::mutex mutex_;
    std::vector<std::optional<std::string>> writes_;
};

// Preferences whose writes are made only while the gate is open, as a busy disk or a network
// home folder makes them.
class GatedPreferencesStore final : public PreferencesStore {
public:
    std::optional<PreferenceValue> value(std::string_view key) const override { return values.value(key); }
    void setValue(std::string_view key, PreferenceValue value) override {
        gate.pass();
        values.setValue(key, std::move(value));
    }
    std::string keepAside(std::string_view key, std::string_view contents) override {
        return values.keepAside(key, contents);
    }

    InMemoryPreferencesStore values;
    CallGate gate;
};

// Preferences whose writes fail, as a full disk or a read-only folder does.
class FailingPreferencesStore final : public PreferencesStore {
public:
    std::optional<PreferenceValue> value(std::string_view key) const override { return values.value(key); }
    void setValue(std::string_view key, PreferenceValue value) override {
        values.setValue(key, std::move(value));
        throw PlatformError("Mirvel could not save its settings: No space left on device");
    }
    std::string keepAside(std::string_view, std::string_view) override {
        throw PlatformError("Mirvel could not keep a value aside: No space left on device");
    }

    InMemoryPreferencesStore values;
};

// Counts the writes under each key, to tell a start that writes nothing from one that does.
class CountingPreferencesStore final : public PreferencesStore {
public:
    std::optional<PreferenceValue> value(std::string_view key) const override { return values.value(key); }
    void setValue(std::string_view key, PreferenceValue value) override {
        {
            const std::lock_guard lock(mutex_);
            ++writes_[std::string(key)];
        }
        values.setValue(key, std::move(value));
    }
    std::string keepAside(std::string_view key, std::string_view contents) override {
        return values.keepAside(key, contents);
    }

    int writeCount(std::string_view key) const {
        const std::lock_guard lock(mutex_);
        const auto found = writes_.find(std::string(key));
        return found == writes_.end() ? 0 : found->second;
    }
    std::set<std::string> writtenKeys() const {
        const std::lock_guard lock(mutex_);
        std::set<std::string> keys;
        for (const auto& [key, count] : writes_) keys.insert(key);
        return keys;
    }
    void forgetWrites() {
        const std::lock_guard lock(mutex_);
        writes_.clear();
    }

    InMemoryPreferencesStore values;

private:
    mutable std::mutex mutex_;
    std::map<std::string, int> writes_;
};

}  // namespace mirvel
