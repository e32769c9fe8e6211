#pragma once

#include "platform/CredentialStore.h"
#include "platform/PreferencesStore.h"
#include "settings/PreferenceWriter.h"
#include "settings/SerialWorkQueue.h"
#include "settings/PreferenceKeys.h"
#include "settings/MirvelLLMSettings.h"
#include "settings/StoredAPIKeys.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The settings stored under "mirvel.llmSettings", with whatever keys the JSON still carries in
// the clear; nothing when no data is stored or it does not read.
std::optional<MirvelLLMSettings> readStoredLLMSettingsJson(const PreferencesStore& preferences);

// The stored settings with their keys: a key the JSON still carries, else its slot's entry.
// Nothing when no readable settings are stored. Throws the credential store's PlatformError when
// the key the selected provider needs could not be read, so that a locked keyring is reported
// as such and not as a key that was never configured. Safe from any thread; writes nothing.
std::optional<MirvelLLMSettings> loadStoredLLMSettings(const PreferencesStore& preferences,
                                                       const CredentialStore& credentials);

using LLMSettingsLoader = std::function<MirvelLLMSettings()>;

// Reads the stored settings at every call, the default value when none are readable.
LLMSettingsLoader storedLLMSettingsLoader(std::shared_ptr<const PreferencesStore> preferences,
                                          std::shared_ptr<const CredentialStore> credentials);

// The settings store's side of the stored settings: the JSON in the preferences and the keys in
// the credential store, kept so that no key is ever lost on the way:
// - the credential store and the preferences are only ever called on threads of their own
//   (SerialWorkQueue, PreferenceWriter);
// - a key is blanked in the JSON only once the credential store has accepted it;
// - a slot whose entry could not be read is never written back empty;
// - entries are written only when their key changed, so a value that fell back to the
//   defaults keeps the keys already stored (fillKeys);
// - writes of one slot follow each other in the order they were asked for, and of a burst of
//   changes the newest is the one stored.
class LLMSettingsPersistence {
public:
    // What the credential store made of a key handed to it: the description of its failure,
    // which holds no key, and whether the stored JSON still carries the slot's key in the clear
    // and is to be written again now that the credential store holds it.
    struct KeyStored {
        std::optional<std::string> failure;
        bool jsonToRewrite = false;
    };

    // `keyStored` runs on the owner's thread after each key the credential store took or refused.
    // The JSON is written through `writer`, which outlives this object.
    LLMSettingsPersistence(std::shared_ptr<PreferencesStore> preferences, PreferenceWriter& writer,
                           std::shared_ptr<CredentialStore> credentials, std::function<void(const KeyStored&)> keyStored);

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

    // Reads every slot's entry off this thread; `arrived` runs on this thread once they are known.
    void readStoredKeys(std::function<void()> arrived);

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

    // The slots whose key was handed to the credential store and has not been answered yet.
    std::vector<ProviderSlot> slotsAwaitingTheCredentialStore() const;

private:
    void writeKey(ProviderSlot slot, const Text& key);
    void keyWritten(ProviderSlot slot, const Text& key, const std::optional<std::string>& failure);

    std::shared_ptr<PreferencesStore> preferences_;
    PreferenceWriter& writer_;
    std::shared_ptr<CredentialStore> credentials_;
    std::function<void(const KeyStored&)> keyStored_;
    StoredAPIKeys storedKeys_;
    // The key last handed to the credential store for each slot, until it answers.
    std::array<std::optional<Text>, allProviderSlots.size()> requestedKeys_;
    // Keys the stored JSON still carries because the credential store has not taken them yet.
    std::array<std::optional<Text>, allProviderSlots.size()> keysInJson_;
    // Last, so that it goes first: the deliveries of its calls use the members above.
    SerialWorkQueue credentialCalls_;
};

}  // namespace mirvel
