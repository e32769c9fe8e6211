/*
 * Moves the language-model settings between memory and two stores: one JSON value in the
 * preferences and one credential-store entry per slot. load() takes in the JSON and notes the keys
 * it still carries, readStoredKeys() brings in the entries, and persist() compares the current
 * keys with what is known of the entries to decide which to write. The answer to a write comes
 * back through keyWritten(), which settles the slot's request, known key and problem before the
 * owner is told. Until the entries have arrived, persist() has nothing to compare an empty key
 * with and leaves that slot's entry alone.
 */
#include "settings/LLMSettingsPersistence.h"

#include "core/Error.h"
#include "settings/LLMSettingsReading.h"
#include "settings/LLMSettingsStorage.h"
#include "settings/PreferenceKeys.h"

#include <algorithm>

namespace mirvel {
namespace {

// The stored text of a preference value that is to be kept as it was.
std::string storedText(const PreferenceValue& value) {
    if (const auto* data = std::get_if<PreferenceData>(&value)) return data->bytes;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    // Reached for the bool alternative; std::get would throw for a type not tried here.
    return std::get<bool>(value) ? "true" : "false";
}

// The document with every key its records carry in the clear blanked: those keys are on their
// way to the credential store, and a copy kept aside must not hold them beyond that.
std::string withoutKeys(json::Json document) {
    for (auto& [member, record] : document.items()) {
        // Plain members such as selectedProvider have no nested key to blank.
        if (!record.is_object()) continue;
        const auto key = record.find("apiKey");
        if (key != record.end() && key->is_string()) *key = "";
    }
    return json::dump(document);
}

// {"api", "openAI.model"} becomes "api, openAI.model"; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (const auto& text : texts) result += (result.empty() ? "" : ", ") + text;
    return result;
}

}  // namespace

LLMSettingsPersistence::LLMSettingsPersistence(std::shared_ptr<PreferencesStore> preferences, PreferenceWriter& writer,
                                               std::shared_ptr<CredentialStore> credentials, Listener listener)
    : preferences_(std::move(preferences)),
      writer_(writer),
      credentials_(std::move(credentials)),
      listener_(std::move(listener)) {}

LLMSettingsPersistence::Stored LLMSettingsPersistence::load() {
    const auto stored = preferences_->value(preferenceKeys::llmSettings);
    if (!stored) return {};
    std::string contents = storedText(*stored);
    std::optional<json::Json> document;
    std::optional<LLMSettingsReading> reading;
    // Just a data value is parsed. A text or bool stored under this key counts as unreadable, even
    // if its text would be valid JSON.
    if (std::holds_alternative<PreferenceData>(*stored)) document = json::parse(contents);
    if (document) reading = readLLMSettings(*document);

    Stored result;
    if (reading) {
        for (const ProviderSlot slot : allProviderSlots) {
            // A reference into the reading, so the keys have to be copied out before the settings
            // are moved from it below.
            const Text& carried = reading->settings.apiKey(slot);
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
        // With no copy kept aside, the stored value is the last one there is, so the caller is
        // told to leave it in place.
        result.mayBeWrittenOver = false;
    }
    return result;
}

void LLMSettingsPersistence::readStoredKeys(std::function<void()> arrived) {
    // The call holds its own reference to the store and returns the keys by value, so members of
    // this object are touched only in the second function, when the result is delivered.
    credentialCalls_.call<StoredAPIKeys>([store = credentials_] { return StoredAPIKeys::read(*store); },
                                         [this, arrived = std::move(arrived)](StoredAPIKeys keys) {
                                             storedKeys_ = std::move(keys);
                                             for (const ProviderSlot slot : allProviderSlots) {
                                                 // A refusal outlasts a new reading: an entry that
                                                 // reads well may be an older key, which says nothing
                                                 // about the one that was refused.
                                                 if (!isRefused(slot)) setKeyProblem(slot, storedKeys_.readFailure(slot));
                                             }
                                             arrived();
                                         });
}

void LLMSettingsPersistence::watchCredentialStore(std::function<void()> appeared) {
    appearanceWatch_ = credentials_->watchAppearance(std::move(appeared));
}

bool LLMSettingsPersistence::storedJsonCarriesKeys() const {
    return std::ranges::any_of(keysInJson_, [](const std::optional<Text>& key) { return key.has_value(); });
}

void LLMSettingsPersistence::persist(const MirvelLLMSettings& settings) {
    MirvelLLMSettings stored = settings;
    for (const ProviderSlot slot : allProviderSlots) {
        const Text& key = settings.apiKey(slot);
        // With "A" stored and "B" typed, "B" is requested and written. If "C" follows before the
        // answer, it is compared with "B", not "A", and written as well; going back to "A" is also
        // a change then.
        auto& requested = requestedKeys_[slotIndex(slot)];
        // What the credential store holds once it has answered every write asked of it.
        const std::optional<Text>& expected = requested ? requested : storedKeys_.key(slot);
        // An unknown entry is written only for a non-empty key. An empty one may just mean that
        // the entry could not be read, and writing it would remove a key that is still there.
        if (expected ? *expected != key : !key.empty()) {
            requested = key;
            writeKey(slot, key);
        } else if (expected && !requested) {
            // The entry is known to equal the key and no write is pending, so the copy in the JSON
            // is no longer needed.
            keysInJson_[slotIndex(slot)].reset();
        }
        // The JSON gets the key it carried before, or a blank, and not the newly typed key, which
        // goes to the credential store alone.
        stored.apiKey(slot) = keysInJson_[slotIndex(slot)].value_or(Text());
    }
    writer_.write(std::string(preferenceKeys::llmSettings), PreferenceData{json::dump(stored.toJson())});
}

void LLMSettingsPersistence::writeKey(ProviderSlot slot, const Text& key) {
    const std::string name(enumName(slot));
    // Requests are filed under the slot's name, so a newer key can replace one of the same slot
    // without touching other slots. The work uses its own copies of name and key; state of this
    // object changes only in the returned delivery.
    credentialCalls_.submitReplacing(name, [this, store = credentials_, name, slot, key]() -> SerialWorkQueue::Delivery {
        std::optional<std::string> refusalReason;
        try {
            if (key.empty()) {
                // An empty key is stored as the absence of an entry.
                store->remove(name);
            } else {
                store->write(name, key.str());
            }
        } catch (const PlatformError& error) {
            refusalReason = APIKeyStorageError::reasonOf(error);
        }
        return [this, slot, key, refusalReason = std::move(refusalReason)] { keyWritten(slot, key, refusalReason); };
    });
}

void LLMSettingsPersistence::retryRefusedKeys(const MirvelLLMSettings& settings) {
    for (const ProviderSlot slot : allProviderSlots) {
        auto& requested = requestedKeys_[slotIndex(slot)];
        // A slot with a request under way is left out, since its answer will settle the problem or
        // raise it again.
        if (!isRefused(slot) || requested) continue;
        requested = settings.apiKey(slot);
        writeKey(slot, *requested);
    }
}

std::vector<ProviderSlot> LLMSettingsPersistence::slotsAwaitingTheCredentialStore() const {
    std::vector<ProviderSlot> awaiting;
    for (const ProviderSlot slot : allProviderSlots) {
        if (requestedKeys_[slotIndex(slot)]) awaiting.push_back(slot);
    }
    return awaiting;
}

void LLMSettingsPersistence::keyWritten(ProviderSlot slot, const Text& key,
                                        const std::optional<std::string>& refusalReason) {
    auto& requested = requestedKeys_[slotIndex(slot)];
    // Cleared only by the answer to the newest request: if "C" was asked for after "B", the answer
    // for "B" leaves "C" pending. A refusal clears it too, so the next persist() compares with the
    // known entry again and repeats the write.
    if (requested == key) requested.reset();
    if (refusalReason) {
        APIKeyStorageError refusal(APIKeyStorageError::Kind::notStored, slot, *refusalReason);
        setKeyProblem(slot, refusal);
        listener_.keyStored({std::move(refusal)});
        return;
    }
    storedKeys_.remember(slot, key);
    setKeyProblem(slot, std::nullopt);
    // Noted before the reset, because the listener learns from it that the JSON has to be written
    // once more to drop the key.
    const bool carried = keysInJson_[slotIndex(slot)].has_value();
    keysInJson_[slotIndex(slot)].reset();
    listener_.keyStored({std::nullopt, carried});
}

void LLMSettingsPersistence::setKeyProblem(ProviderSlot slot, std::optional<APIKeyStorageError> problem) {
    auto& current = keyProblems_[slotIndex(slot)];
    if (current == problem) return;
    current = std::move(problem);
    // isRefused() looks at keyProblems_, so the new problem has to be in place first. Read
    // failures are passed on as no refusal.
    refusedKeys_->set(slot, isRefused(slot) ? current : std::nullopt);
    listener_.keyProblemsChanged();
}

bool LLMSettingsPersistence::isRefused(ProviderSlot slot) const {
    const auto& problem = keyProblem(slot);
    return problem && problem->kind() == APIKeyStorageError::Kind::notStored;
}

}  // namespace mirvel
