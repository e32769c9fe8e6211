/*
 * Loads the language-model settings from one JSON preference and keeps their API keys in step with
 * the credential store. The free functions read on the calling thread and keep no state, while
 * LLMSettingsPersistence tracks three things per slot: the key known to be stored, the key asked
 * for and the key still in the JSON. persist() compares these, queues the differences and hands
 * the JSON to the writer; keyWritten() takes in each answer. load() has to run before persist(),
 * which otherwise blanks keys in the JSON that no credential store entry holds yet.
 */
#include "settings/LLMSettingsStorage.h"

#include "core/Error.h"
#include "settings/LLMSettingsReading.h"

#include <algorithm>

namespace mirvel {
namespace {

// The stored text of a preference value that is to be kept as it was.
std::string storedText(const PreferenceValue& value) {
    // What is neither bytes nor text is taken as a bool; std::get throws std::bad_variant_access
    // for another alternative.
    if (const auto* data = std::get_if<PreferenceData>(&value)) return data->bytes;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::get<bool>(value) ? "true" : "false";
}

// The document with every key its records carry in the clear blanked: those keys are on their
// way to the credential store, and a copy kept aside must not hold them beyond that.
std::string withoutKeys(json::Json document) {
    for (auto& [member, record] : document.items()) {
        if (!record.is_object()) continue;
        const auto key = record.find("apiKey");
        // Blanked and not erased, so the kept copy retains the shape of the record.
        if (key != record.end() && key->is_string()) *key = "";
    }
    return json::dump(document);
}

// Puts ", " between the texts: "a" and "b" give "a, b", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (const auto& text : texts) result += (result.empty() ? "" : ", ") + text;
    return result;
}

}  // namespace
std::optional<MirvelLLMSettings> readStoredLLMSettingsJson(const PreferencesStore& preferences) {
    const auto data = preferences.data(preferenceKeys::llmSettings);
    if (!data) return std::nullopt;
    const auto document = json::parse(data->bytes);
    if (!document) return std::nullopt;
    return MirvelLLMSettings::fromJson(*document);
}

std::optional<MirvelLLMSettings> loadStoredLLMSettings(const PreferencesStore& preferences,
                                                       const CredentialStore& credentials) {
    auto settings = readStoredLLMSettingsJson(preferences);
    if (!settings) return std::nullopt;
    // Read only once there are settings to fill, so a start without them does not touch the
    // credential store.
    const auto storedKeys = StoredAPIKeys::read(credentials);
    storedKeys.fillEmptyKeys(*settings);
    // Checked after filling, so a key from the JSON is enough even when the slot's entry is
    // unreadable. Trouble with the entries of other providers does not stop the load.
    if (const auto slot = slotOf(settings->selectedProvider); slot && settings->apiKey(*slot).empty()) {
        storedKeys.throwIfUnreadable(*slot);
    }
    return settings;
}

LLMSettingsLoader storedLLMSettingsLoader(std::shared_ptr<const PreferencesStore> preferences,
                                          std::shared_ptr<const CredentialStore> credentials) {
    return [preferences = std::move(preferences), credentials = std::move(credentials)] {
        // The default replaces only absent settings; a PlatformError from the credential store
        // still reaches the caller.
        return loadStoredLLMSettings(*preferences, *credentials).value_or(MirvelLLMSettings{});
    };
}

LLMSettingsPersistence::LLMSettingsPersistence(std::shared_ptr<PreferencesStore> preferences, PreferenceWriter& writer,
                                               std::shared_ptr<CredentialStore> credentials,
                                               std::function<void(const KeyStored&)> keyStored)
    : preferences_(std::move(preferences)),
      writer_(writer),
      credentials_(std::move(credentials)),
      keyStored_(std::move(keyStored)) {}

LLMSettingsPersistence::Stored LLMSettingsPersistence::load() {
    const auto stored = preferences_->value(preferenceKeys::llmSettings);
    if (!stored) return {};
    std::string contents = storedText(*stored);
    std::optional<json::Json> document;
    std::optional<LLMSettingsReading> reading;
    // Text or a bool under this key is not parsed, leaves `reading` empty and is kept aside like
    // JSON that does not parse.
    if (std::holds_alternative<PreferenceData>(*stored)) document = json::parse(contents);
    if (document) reading = readLLMSettings(*document);

    Stored result;
    if (reading) {
        for (const ProviderSlot slot : allProviderSlots) {
            const Text& carried = reading->settings.apiKey(slot);
            // Remembered so that persist() goes on writing this key to the JSON until the
            // credential store has it.
            if (!carried.empty()) keysInJson_[slotIndex(slot)] = carried;
        }
        result.settings = std::move(reading->settings);
        if (reading->unreadableMembers.empty()) return result;
        contents = withoutKeys(std::move(*document));
    }
    const std::string what =
        reading ? "The stored language-model settings held values this version cannot read (" +
                      joined(reading->unreadableMembers) + "); each of them took its default."
                : "The stored language-model settings could not be read; Mirvel started from new ones.";
    try {
        const std::string where = preferences_->keepAside(preferenceKeys::llmSettings, contents);
        result.unreadable = what + " The stored settings were kept in " + where + ".";
    } catch (const PlatformError& error) {
        result.unreadable = what + " " + error.message() + " They are not written over at start.";
        // The failure to keep a copy is not thrown; this flag tells the caller that the stored
        // value is the only one left.
        result.mayBeWrittenOver = false;
    }
    return result;
}

void LLMSettingsPersistence::readStoredKeys(std::function<void()> arrived) {
    // The work captures its own pointer to the store and touches no member, since it runs on the
    // queue's thread; members change only in the second function.
    credentialCalls_.call<StoredAPIKeys>([store = credentials_] { return StoredAPIKeys::read(*store); },
                                         [this, arrived = std::move(arrived)](StoredAPIKeys keys) {
                                             storedKeys_ = std::move(keys);
                                             arrived();
                                         });
}

bool LLMSettingsPersistence::storedJsonCarriesKeys() const {
    return std::ranges::any_of(keysInJson_, [](const std::optional<Text>& key) { return key.has_value(); });
}

void LLMSettingsPersistence::persist(const MirvelLLMSettings& settings) {
    MirvelLLMSettings stored = settings;
    for (const ProviderSlot slot : allProviderSlots) {
        const Text& key = settings.apiKey(slot);
        auto& requested = requestedKeys_[slotIndex(slot)];
        // What the credential store holds once it has answered every write asked of it.
        const std::optional<Text>& expected = requested ? requested : storedKeys_.key(slot);
        // With "a" stored, a change to "b" is queued once: a second persist() of "b" finds it in
        // `requested` and skips it. When nothing is known of the slot, an empty key queues no
        // removal, so an unread entry survives.
        if (expected ? *expected != key : !key.empty()) {
            requested = key;
            writeKey(slot, key);
        } else if (expected && !requested) {
            // The store already holds this very key and no write is pending, so the copy in the
            // clear can go.
            keysInJson_[slotIndex(slot)].reset();
        }
        // The JSON gets the key it carried before, not the new one: if it held "a" and "b" was
        // just queued, "a" stays until the store accepts "b".
        stored.apiKey(slot) = keysInJson_[slotIndex(slot)].value_or(Text());
    }
    writer_.write(std::string(preferenceKeys::llmSettings), PreferenceData{json::dump(stored.toJson())});
}

void LLMSettingsPersistence::writeKey(ProviderSlot slot, const Text& key) {
    const std::string name(enumName(slot));
    // Queued under the slot's name, so a newer key replaces a write that has not started. The job
    // uses only its captured copies; `this` is merely passed on to the delivery.
    credentialCalls_.submitReplacing(name, [this, store = credentials_, name, slot, key]() -> SerialWorkQueue::Delivery {
        std::optional<std::string> failure;
        try {
            if (key.empty()) {
                store->remove(name);
            } else {
                store->write(name, key.str());
            }
        } catch (const PlatformError& error) {
            failure = error.message();
        }
        return [this, slot, key, failure = std::move(failure)] { keyWritten(slot, key, failure); };
    });
}

std::vector<ProviderSlot> LLMSettingsPersistence::slotsAwaitingTheCredentialStore() const {
    std::vector<ProviderSlot> awaiting;
    for (const ProviderSlot slot : allProviderSlots) {
        if (requestedKeys_[slotIndex(slot)]) awaiting.push_back(slot);
    }
    return awaiting;
}

void LLMSettingsPersistence::keyWritten(ProviderSlot slot, const Text& key, const std::optional<std::string>& failure) {
    auto& requested = requestedKeys_[slotIndex(slot)];
    // An answer for an older key must not clear a newer request: if "a" is answered while "b" is
    // queued, `requested` stays "b".
    if (requested == key) requested.reset();
    if (failure) {
        keyStored_({"The API key of the " + std::string(enumName(slot)) + " provider was not stored: " + *failure});
        // Leaves storedKeys_ and keysInJson_ as they were, so a key in the clear is kept and the
        // next persist() hands the refused key over again.
        return;
    }
    storedKeys_.remember(slot, key);
    // Read before the reset below, because it tells the owner whether the JSON has to be written
    // once more without the key.
    const bool carried = keysInJson_[slotIndex(slot)].has_value();
    keysInJson_[slotIndex(slot)].reset();
    keyStored_({std::nullopt, carried});
}

}  // namespace mirvel
