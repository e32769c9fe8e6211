/*
 * Keeps the user's settings in memory, hands each change on to be written, and tells observers by
 * signal. Simple settings pass through assign(), which stores, writes and then signals. The
 * language-model settings take a longer path, because their keys arrive from the credential store
 * after construction: awaitsStoredKey_ marks the slots that may still receive a stored key, and
 * any change to a slot's key clears its mark. llmWritePending_ marks edits not yet written, and
 * every path that writes goes through persistLLMSettings(), which clears it. The end must flush
 * that pending edit first, then wait for the keyring, then for the preferences.
 */
#include "settings/MirvelSettingsStore.h"

#include "core/Error.h"
#include "core/Json.h"
#include "settings/PreferenceKeys.h"

#include <algorithm>

namespace mirvel {
namespace {

// How long the end waits for the preferences to be written: a network home folder may be slow.
constexpr auto preferencesWriteLimitAtExit = std::chrono::seconds(30);

}  // namespace

MirvelSettingsStore::MirvelSettingsStore(std::shared_ptr<PreferencesStore> userDefaults,
                                         std::shared_ptr<CredentialStore> credentials,
                                         const EnvironmentVariables& environment, bool seedFromEnvironment, Log& log,
                                         QObject* parent)
    : QObject(parent),
      userDefaults_(std::move(userDefaults)),
      logger_(log, "AppLifecycle"),
      preferenceWriter_(userDefaults_, [this](const std::string& failure) { logger_.error(failure); }),
      llmPersistence_(userDefaults_, preferenceWriter_, std::move(credentials),
                      {.keyStored =
                           [this](const LLMSettingsPersistence::KeyStored& outcome) {
                               if (outcome.refusal) logger_.error(outcome.refusal->message());
                               // Writes the whole of the current settings again, so edits still
                               // pending at that moment are written along with it.
                               if (outcome.jsonToRewrite) persistLLMSettings();
                           },
                       .keyProblemsChanged = [this] { emit apiKeyProblemsChanged(); }}) {
    const auto storedShortcut = loadStoredShortcut(*userDefaults_);
    shortcut_ = storedShortcut.value_or(ShortcutDescriptor::defaultShortcut());

    // Settings that were missing or unreadable say nothing about the keys, which live on in the
    // credential store: until they are read, a slot's key is unknown and never written back empty.
    const auto stored = llmPersistence_.load();
    if (stored.unreadable) logger_.error(*stored.unreadable);
    const auto& storedLLM = stored.settings;
    // Stored settings win outright; the environment is consulted only when none could be loaded
    // and seeding was asked for, otherwise the defaults apply.
    MirvelLLMSettings startingLLM =
        storedLLM ? *storedLLM : (seedFromEnvironment ? seededLLMSettings(environment) : MirvelLLMSettings{});
    llm_ = normalizedLLMSettings(startingLLM);
    // Only a slot that starts with an empty key waits for the stored one. A key that came with the
    // stored JSON or from the environment is therefore not replaced when the credential store
    // answers.
    for (const ProviderSlot slot : allProviderSlots) awaitsStoredKey_[slotIndex(slot)] = llm_.apiKey(slot).empty();
    // Kept as it was before normalisation, because takeStoredKeys() has to fill in the keys first
    // and normalise afterwards.
    startingLLM_ = std::move(startingLLM);
    llmPersistence_.watchCredentialStore([this] { credentialStoreAppeared(); });

    hasCompletedOnboarding_ = userDefaults_->boolean(preferenceKeys::onboardingCompleted).value_or(false);
    insertsReadingTranslation_ = userDefaults_->boolean(preferenceKeys::insertsReadingTranslation).value_or(false);
    readingTranslationTargetLanguage_ =
        mirvel::readingTranslationTargetLanguage(userDefaults_->text(preferenceKeys::readingTranslationTargetLanguage));
    keepsAssistOpenAfterFocusLoss_ =
        userDefaults_->boolean(preferenceKeys::keepsAssistOpenAfterFocusLoss).value_or(false);

    if (!storedShortcut) persistShortcut();
    // Settings that may not be written over stay untouched here, even when normalisation changed
    // them.
    if (stored.mayBeWrittenOver &&
        (!storedLLM || llm_ != *storedLLM || llmPersistence_.storedJsonCarriesKeys())) {
        persistLLMSettings();
    }
    llmPersistence_.readStoredKeys([this] { takeStoredKeys(); });
}

void MirvelSettingsStore::takeStoredKeys() {
    // The start's value as it would have been with the keys: normalisation may move a key to
    // another slot.
    MirvelLLMSettings withKeys = startingLLM_;
    llmPersistence_.fillKeys(withKeys);
    withKeys = normalizedLLMSettings(std::move(withKeys));
    bool changed = false;
    for (const ProviderSlot slot : allProviderSlots) {
        // A slot whose entry could not be read waits for the credential store to come up.
        auto& awaits = awaitsStoredKey_[slotIndex(slot)];
        // Both conditions are needed: a key typed while the read was under way has cleared its
        // mark and stays, and a slot with no answer yet keeps its mark for a later call.
        if (!awaits || !llmPersistence_.knowsStoredKey(slot)) continue;
        // Cleared even when the keys turn out equal, so a slot with nothing stored is settled too
        // and a later answer does not touch it.
        awaits = false;
        if (llm_.apiKey(slot) == withKeys.apiKey(slot)) continue;
        llm_.apiKey(slot) = withKeys.apiKey(slot);
        changed = true;
    }
    if (!changed) return;
    persistLLMSettings();
    emit llmChanged();
}

void MirvelSettingsStore::credentialStoreAppeared() {
    llmPersistence_.retryRefusedKeys(llm_);
    const bool unknownKeys = std::ranges::any_of(
        allProviderSlots, [this](ProviderSlot slot) { return !llmPersistence_.knowsStoredKey(slot); });
    // Read again only when some slot is still unknown; takeStoredKeys() then fills just the slots
    // that still wait.
    if (unknownKeys) llmPersistence_.readStoredKeys([this] { takeStoredKeys(); });
}

void MirvelSettingsStore::stopAwaitingChangedKeys(const MirvelLLMSettings& before) {
    for (const ProviderSlot slot : allProviderSlots) {
        // Compares values, so setting an empty key to empty again does not count as a change and
        // the stored key may still arrive.
        if (before.apiKey(slot) != llm_.apiKey(slot)) awaitsStoredKey_[slotIndex(slot)] = false;
    }
}

// The wait happens in the body, while all members still exist: the callbacks of llmPersistence_
// use llm_, which is declared after it and so would be destroyed before it.
MirvelSettingsStore::~MirvelSettingsStore() {
    finishForExit();
}

bool MirvelSettingsStore::finishPendingWrites(std::chrono::milliseconds limit) {
    // The keyring's answers may write the preferences again: they come first.
    const bool answered = llmPersistence_.finishCredentialCalls(limit);
    // finish() stands on the left so that it runs even when the keyring did not answer. Each wait
    // has its own limit: with 5 s, the call can take up to 10 s.
    return preferenceWriter_.finish(limit) && answered;
}

void MirvelSettingsStore::finishForExit(std::chrono::milliseconds keyringLimit) {
    // Comes first so that a key still being typed is handed over before the waiting starts.
    persistPendingLLM();
    if (!llmPersistence_.finishCredentialCalls(keyringLimit)) {
        // The cast drops fractions, so a limit of 1500 ms is logged as 1 s.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(keyringLimit).count();
        for (const ProviderSlot slot : llmPersistence_.slotsAwaitingTheCredentialStore()) {
            logger_.error("The " + std::string(providerName(slot)) +
                          " API key was not stored: the keyring did not answer within " + std::to_string(seconds) +
                          " s before Mirvel quit.");
        }
    }
    if (!preferenceWriter_.finish(preferencesWriteLimitAtExit)) {
        logger_.error("Mirvel quit before its settings were written to the preferences.");
    }
}

// An absent entry, malformed JSON and JSON that is no shortcut all give nothing, which the
// constructor answers with the default shortcut.
std::optional<ShortcutDescriptor> MirvelSettingsStore::loadStoredShortcut(const PreferencesStore& preferences) {
    const auto data = preferences.data(preferenceKeys::shortcut);
    if (!data) return std::nullopt;
    const auto document = json::parse(data->bytes);
    if (!document) return std::nullopt;
    return ShortcutDescriptor::fromJson(*document);
}

template <typename T>
void MirvelSettingsStore::assign(T& field, T value, void (MirvelSettingsStore::*changed)(),
                                 const std::function<void()>& writeThrough) {
    // Compared before the move below overwrites the field. The write runs even for an equal value;
    // only the signal depends on the difference.
    const bool differs = !(field == value);
    field = std::move(value);
    writeThrough();
    if (differs) emit(this->*changed)();
}

void MirvelSettingsStore::setShortcut(ShortcutDescriptor shortcut) {
    assign(shortcut_, std::move(shortcut), &MirvelSettingsStore::shortcutChanged, [this] { persistShortcut(); });
}

void MirvelSettingsStore::setLLM(MirvelLLMSettings llm) {
    // Copied up front because assign() has already replaced llm_ when the lambda compares the
    // keys.
    const MirvelLLMSettings before = llm_;
    assign(llm_, std::move(llm), &MirvelSettingsStore::llmChanged, [this, &before] {
        stopAwaitingChangedKeys(before);
        persistLLMSettings();
    });
}

void MirvelSettingsStore::updateLLM(const std::function<void(MirvelLLMSettings&)>& change) {
    changeLLM(change);
    persistLLMSettings();
    emit llmChanged();
}

void MirvelSettingsStore::editLLM(const std::function<void(MirvelLLMSettings&)>& change) {
    changeLLM(change);
    // Set before the signal, so an observer that calls persistPendingLLM() in response does write
    // the edit.
    llmWritePending_ = true;
    emit llmChanged();
}

void MirvelSettingsStore::changeLLM(const std::function<void(MirvelLLMSettings&)>& change) {
    const MirvelLLMSettings before = llm_;
    change(llm_);
    // Without this, a stored key arriving late would replace the one just entered.
    stopAwaitingChangedKeys(before);
}

void MirvelSettingsStore::persistPendingLLM() {
    if (llmWritePending_) persistLLMSettings();
}

void MirvelSettingsStore::setHasCompletedOnboarding(bool completed) {
    assign(hasCompletedOnboarding_, completed, &MirvelSettingsStore::hasCompletedOnboardingChanged,
           [this] { writePreference(preferenceKeys::onboardingCompleted, hasCompletedOnboarding_); });
}

void MirvelSettingsStore::setInsertsReadingTranslation(bool inserts) {
    assign(insertsReadingTranslation_, inserts, &MirvelSettingsStore::insertsReadingTranslationChanged,
           [this] { writePreference(preferenceKeys::insertsReadingTranslation, insertsReadingTranslation_); });
}

void MirvelSettingsStore::setReadingTranslationTargetLanguage(ReadingTranslationTargetLanguage language) {
    assign(readingTranslationTargetLanguage_, language, &MirvelSettingsStore::readingTranslationTargetLanguageChanged,
           [this] {
               // Stores the case name, not the display name, since reading looks the language up
               // by case name.
               writePreference(preferenceKeys::readingTranslationTargetLanguage,
                               std::string(enumName(readingTranslationTargetLanguage_)));
           });
}

void MirvelSettingsStore::setKeepsAssistOpenAfterFocusLoss(bool keepsOpen) {
    assign(keepsAssistOpenAfterFocusLoss_, keepsOpen, &MirvelSettingsStore::keepsAssistOpenAfterFocusLossChanged,
           [this] { writePreference(preferenceKeys::keepsAssistOpenAfterFocusLoss, keepsAssistOpenAfterFocusLoss_); });
}

void MirvelSettingsStore::persistShortcut() {
    writePreference(preferenceKeys::shortcut, PreferenceData{json::dump(shortcut_.toJson())});
}

void MirvelSettingsStore::persistLLMSettings() {
    llmWritePending_ = false;
    llmPersistence_.persist(llm_);
}

void MirvelSettingsStore::writePreference(std::string_view key, PreferenceValue value) {
    preferenceWriter_.write(std::string(key), std::move(value));
}

}  // namespace mirvel
