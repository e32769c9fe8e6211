#pragma once

#include "platform/CredentialStore.h"
#include "platform/PreferencesStore.h"
#include "settings/APIKeyStorageError.h"
#include "settings/MirvelLLMSettings.h"
#include "settings/PreferenceWriter.h"
#include "settings/RefusedAPIKeys.h"
#include "settings/SerialWorkQueue.h"
#include "settings/StoredAPIKeys.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// The settings store's side of the stored settings: the JSON in the preferences and the keys in
// the credential store, kept so that no key is ever lost on the way:
// - the credential store and the preferences are only ever called on threads of their own
//   (SerialWorkQueue, PreferenceWriter);
// - a key is blanked in the JSON only once the credential store has accepted it;
// - a slot whose entry could not be read is never written back empty;
// - entries are written only when their key changed, so a value that fell back to the
//   defaults keeps the keys already stored (fillKeys);
// - writes of one slot follow each other in the order they were asked for, and of a burst of
//   changes the newest is the one stored;
// - a key the credential store refused, or an entry it could not read, is a problem of its slot
//   until the store takes a key for the slot (or reads it); a refused key is written again at
//   the next change and whenever the store comes up on the session.
class LLMSettingsPersistence {
public:
    // What the credential store made of a key handed to it: its refusal, and whether the stored
    // JSON still carries the slot's key in the clear and is to be written again now that the
    // credential store holds it.
    struct KeyStored {
        std::optional<APIKeyStorageError> refusal;
        bool jsonToRewrite = false;
    };

    // What the owner hears, on its thread.
    struct Listener {
        // After each key the credential store took or refused.
        std::function<void(const KeyStored&)> keyStored;
        // keyProblem() of a slot changed.
        std::function<void()> keyProblemsChanged;
    };

    // The JSON is written through `writer`, which outlives this object.
    LLMSettingsPersistence(std::shared_ptr<PreferencesStore> preferences, PreferenceWriter& writer,
                           std::shared_ptr<CredentialStore> credentials, Listener listener);

    // The stored JSON as the start finds it. The credential store is not read here.
    struct Stored {
        // The settings, with the keys the JSON still carries in the clear; nothing when none are
        // stored or they could not be read at all.
        std::optional<MirvelLLMSettings> settings;
        // For the log: what could not be read and where the stored value was kept; nothing
        // when everything was read.
        std::optional<std::string> unreadable;
        // False when a value that could not be read could not be kept aside either: the start
        // then does not write over it.
        bool mayBeWrittenOver = true;
    };

    // Reads the stored JSON. A value that is not read in full (a kind written by a newer
    // version, a hand edit) is kept aside first, without the keys it may carry in the clear,
    // so that no later write loses it.
    Stored load();

    // Reads every slot's entry off this thread; `arrived` runs on this thread once they are
    // known. An entry that could not be read is a problem of its slot from then on.
    void readStoredKeys(std::function<void()> arrived);

    // Whether the slot's entry was read (or written) and its key is known.
    bool knowsStoredKey(ProviderSlot slot) const { return storedKeys_.key(slot).has_value(); }

    // Calls `appeared` on this thread each time the credential store comes up on the session.
    void watchCredentialStore(std::function<void()> appeared);

    // Whether the JSON last read or written still carries a key in the clear.
    bool storedJsonCarriesKeys() const;

    // Gives every empty key of the settings its slot's stored key, where that is known.
    void fillKeys(MirvelLLMSettings& settings) const { storedKeys_.fillEmptyKeys(settings); }

    // Hands the keys that changed to the credential store, then writes the JSON with blank keys
    // (but those the credential store has not yet taken).
    void persist(const MirvelLLMSettings& settings);

    // Waits, at most the limit, until the credential store has answered every call asked of it
    // so far and the answers were taken in.
    bool finishCredentialCalls(std::chrono::milliseconds limit) { return credentialCalls_.finish(limit); }

    // Hands each key of the settings that the credential store refused to it again.
    void retryRefusedKeys(const MirvelLLMSettings& settings);

    // The slots whose key was handed to the credential store and has not been answered yet.
    std::vector<ProviderSlot> slotsAwaitingTheCredentialStore() const;

    // Why the slot's key is not in the credential store as the settings hold it: refused, or
    // unreadable; nothing when it is (or no key was asked of the store yet).
    const std::optional<APIKeyStorageError>& keyProblem(ProviderSlot slot) const {
        return keyProblems_[slotIndex(slot)];
    }

    // The refusals, for the readers of the stored settings on other threads.
    std::shared_ptr<const RefusedAPIKeys> refusedKeys() const { return refusedKeys_; }

private:
    void writeKey(ProviderSlot slot, const Text& key);
    void keyWritten(ProviderSlot slot, const Text& key, const std::optional<std::string>& refusalReason);
    void setKeyProblem(ProviderSlot slot, std::optional<APIKeyStorageError> problem);
    bool isRefused(ProviderSlot slot) const;

    std::shared_ptr<PreferencesStore> preferences_;
    PreferenceWriter& writer_;
    std::shared_ptr<CredentialStore> credentials_;
    Listener listener_;
    StoredAPIKeys storedKeys_;
    std::array<std::optional<APIKeyStorageError>, allProviderSlots.size()> keyProblems_;
    std::shared_ptr<RefusedAPIKeys> refusedKeys_ = std::make_shared<RefusedAPIKeys>();
    std::unique_ptr<CredentialStore::AppearanceWatch> appearanceWatch_;
    // The key last handed to the credential store for each slot, until it answers.
    std::array<std::optional<Text>, allProviderSlots.size()> requestedKeys_;
    // Keys the stored JSON still carries because the credential store has not taken them yet.
    std::array<std::optional<Text>, allProviderSlots.size()> keysInJson_;
    // Last, so that it goes first: the deliveries of its calls use the members above.
    SerialWorkQueue credentialCalls_;
};

}  // namespace mirvel
