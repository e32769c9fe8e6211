/*
 * Holds the settings in memory, loads them from the preferences and the credential store on
 * construction and writes changes back. Most setters go through assign, which stores the value,
 * writes it and signals only a real difference; updateLLM edits in place and signals every time. A
 * failed write is logged and the value in memory stays in force.
 */
#include "settings/MirvelSettingsStore.h"

#include "core/Error.h"
#include "core/Json.h"
#include "settings/PreferenceKeys.h"

namespace mirvel {

// llmPersistence_ is built from the member userDefaults_, because the parameter has been moved
// from by then. userDefaults_ must therefore be declared before it.
MirvelSettingsStore::MirvelSettingsStore(std::shared_ptr<PreferencesStore> userDefaults,
                                         std::shared_ptr<CredentialStore> credentials,
                                         const EnvironmentVariables& environment, bool seedFromEnvironment, Log& log,
                                         QObject* parent)
    : QObject(parent),
      userDefaults_(std::move(userDefaults)),
      llmPersistence_(userDefaults_, std::move(credentials)),
      logger_(log, "AppLifecycle") {
    const auto storedShortcut = loadStoredShortcut(*userDefaults_);
    shortcut_ = storedShortcut.value_or(ShortcutDescriptor::defaultShortcut());

    const auto storedLLM = llmPersistence_.load();
    MirvelLLMSettings startingLLM;
    if (storedLLM) {
        startingLLM = *storedLLM;
    } else {
        startingLLM = seedFromEnvironment ? seededLLMSettings(environment) : MirvelLLMSettings{};
        // Settings that were missing or unreadable say nothing about the keys, which live on in
        // the credential store; writing the fallback must not erase them.
        llmPersistence_.fillKeys(startingLLM);
    }
    llm_ = normalizedLLMSettings(std::move(startingLLM));

    // A flag that is absent reads as false and is not written back here, unlike the shortcut and
    // the LLM settings below.
    hasCompletedOnboarding_ = userDefaults_->boolean(preferenceKeys::onboardingCompleted).value_or(false);
    insertsReadingTranslation_ = userDefaults_->boolean(preferenceKeys::insertsReadingTranslation).value_or(false);
    readingTranslationTargetLanguage_ =
        mirvel::readingTranslationTargetLanguage(userDefaults_->text(preferenceKeys::readingTranslationTargetLanguage));
    keepsAssistOpenAfterFocusLoss_ =
        userDefaults_->boolean(preferenceKeys::keepsAssistOpenAfterFocusLoss).value_or(false);

    if (!storedShortcut) persistShortcut();
    // Writes back when nothing usable was stored, when normalising changed what was loaded, or
    // when the stored JSON still carries keys. The first test also guards the dereference in the
    // second.
    if (!storedLLM || llm_ != *storedLLM || llmPersistence_.storedJsonCarriesKeys()) persistLLMSettings();
}

// Missing data, bytes that do not parse and JSON that is no shortcut all give an empty result,
// upon which the constructor takes the default and writes it over the stored value.
std::optional<ShortcutDescriptor> MirvelSettingsStore::loadStoredShortcut(const PreferencesStore& preferences) {
    const auto data = preferences.data(preferenceKeys::shortcut);
    if (!data) return std::nullopt;
    const auto document = json::parse(data->bytes);
    if (!document) return std::nullopt;
    return ShortcutDescriptor::fromJson(*document);
}

// The comparison must come before the move, and the move before writeThrough, whose callbacks read
// the field and not the argument. Setting true over true writes again but emits nothing. The
// signal comes last, so its receivers find the new value in place and the write already attempted.
template <typename T>
void MirvelSettingsStore::assign(T& field, T value, void (MirvelSettingsStore::*changed)(),
                                 const std::function<void()>& writeThrough) {
    const bool differs = !(field == value);
    field = std::move(value);
    writeThrough();
    if (differs) emit(this->*changed)();
}

void MirvelSettingsStore::setShortcut(ShortcutDescriptor shortcut) {
    assign(shortcut_, std::move(shortcut), &MirvelSettingsStore::shortcutChanged, [this] { persistShortcut(); });
}

void MirvelSettingsStore::setLLM(MirvelLLMSettings llm) {
    assign(llm_, std::move(llm), &MirvelSettingsStore::llmChanged, [this] { persistLLMSettings(); });
}

// The change works directly on llm_, so there is no old value to compare with and llmChanged is
// emitted even if nothing differs. If the change throws, neither the write nor the signal follows,
// but edits made so far remain.
void MirvelSettingsStore::updateLLM(const std::function<void(MirvelLLMSettings&)>& change) {
    change(llm_);
    persistLLMSettings();
    emit llmChanged();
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
               // Saved as the enumerator's text, which the constructor reads back; a different
               // text for the same language would no longer match what is stored.
               writePreference(preferenceKeys::readingTranslationTargetLanguage,
                               std::string(enumName(readingTranslationTargetLanguage_)));
           });
}

void MirvelSettingsStore::setKeepsAssistOpenAfterFocusLoss(bool keepsOpen) {
    assign(keepsAssistOpenAfterFocusLoss_, keepsOpen, &MirvelSettingsStore::keepsAssistOpenAfterFocusLossChanged,
           [this] { writePreference(preferenceKeys::keepsAssistOpenAfterFocusLoss, keepsAssistOpenAfterFocusLoss_); });
}

// Stores the dumped JSON as raw data, the form loadStoredShortcut parses.
void MirvelSettingsStore::persistShortcut() {
    writePreference(preferenceKeys::shortcut, PreferenceData{json::dump(shortcut_.toJson())});
}

void MirvelSettingsStore::persistLLMSettings() {
    for (const auto& failure : llmPersistence_.persist(llm_)) logger_.error(failure);
}

// Only PlatformError is caught; any other exception reaches the caller of the setter, and assign
// then skips its signal.
void MirvelSettingsStore::writePreference(std::string_view key, PreferenceValue value) {
    try {
        userDefaults_->setValue(key, std::move(value));
    } catch (const PlatformError& error) {
        logger_.error(error.message());
    }
}

}  // namespace mirvel
