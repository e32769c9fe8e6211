#pragma once

#include "platform/CredentialStore.h"
#include "platform/Log.h"
#include "platform/PreferencesStore.h"
#include "settings/APIKeyStorageError.h"
#include "settings/LLMSettingsPersistence.h"
#include "settings/LLMSettingsSeeding.h"
#include "settings/LLMSettingsStorage.h"
#include "settings/MirvelLLMSettings.h"
#include "settings/ReadingTranslationTargetLanguage.h"
#include "shortcut/ShortcutDescriptor.h"

#include <QObject>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace mirvel {

// Every user setting, on the main thread. Loaded when created, written through to the
// preferences (the API keys to the credential store) on every change; each property's signal
// fires only when its value really changed, except for an in-place change of the
// language-model settings, which always notifies. The preferences are not observed afterwards:
// readers on other threads read them directly (promptOptionsFromPreferences,
// storedLLMSettingsLoader), which is why every change is written as soon as it can be.
//
// Neither the credential store nor the preferences file is called on the main thread: a keyring
// may hold a call for as long as it asks the user something, a file system for as long as it is
// busy. The keys it holds arrive after the store is made (the language-model settings change
// then, with their signal); a key typed meanwhile is kept. Keys and preferences are written in
// the background in the order they were set, the newest one last; the end of the store waits
// for them (finishForExit).
class MirvelSettingsStore final : public QObject {
    Q_OBJECT

public:
    // At start a missing or unreadable shortcut is written at once; missing language-model
    // settings, or settings that cannot be read at all, are seeded from the environment (when
    // asked to) or take the defaults, and are written at once; stored settings are written
    // back only when normalisation changed them or their JSON still carried a key. A value of
    // the stored settings that this version cannot read takes its default alone. Whatever could
    // not be read is kept aside before anything is written over it, and logged. An ordinary
    // start writes nothing. Failures to write are logged and never stop the start.
    MirvelSettingsStore(std::shared_ptr<PreferencesStore> userDefaults, std::shared_ptr<CredentialStore> credentials,
                        const EnvironmentVariables& environment, bool seedFromEnvironment, Log& log,
                        QObject* parent = nullptr);
    ~MirvelSettingsStore() override;

    const std::shared_ptr<PreferencesStore>& userDefaults() const { return userDefaults_; }

    const ShortcutDescriptor& shortcut() const { return shortcut_; }
    void setShortcut(ShortcutDescriptor shortcut);

    const MirvelLLMSettings& llm() const { return llm_; }
    void setLLM(MirvelLLMSettings llm);
    // Changes the settings in place (a field, or selectProvider): always notifies and writes,
    // even when nothing changed.
    void updateLLM(const std::function<void(MirvelLLMSettings&)>& change);

    // Changes the settings in place as a keystroke in a text field does: observers are told at
    // once, but the settings are written only at persistPendingLLM() (when typing pauses or the
    // field loses focus), at the next change that writes, or at the end. So the keyring is
    // handed whole keys, not every part of one typed so far, and a burst of keystrokes writes
    // the preferences once.
    void editLLM(const std::function<void(MirvelLLMSettings&)>& change);
    // Writes what editLLM() left unwritten; nothing when nothing is left.
    void persistPendingLLM();

    // Why the slot's key of llm() is not in the credential store: refused (it then lives in
    // this process only, is written again at the next change and when a keyring comes up on the
    // session) or unreadable. Nothing when it is there.
    const std::optional<APIKeyStorageError>& apiKeyProblem(ProviderSlot slot) const {
        return llmPersistence_.keyProblem(slot);
    }
    // The refusals, for the request loader (storedLLMSettingsLoader) on other threads.
    std::shared_ptr<const RefusedAPIKeys> refusedAPIKeys() const { return llmPersistence_.refusedKeys(); }

    bool hasCompletedOnboarding() const { return hasCompletedOnboarding_; }
    void setHasCompletedOnboarding(bool completed);

    bool insertsReadingTranslation() const { return insertsReadingTranslation_; }
    void setInsertsReadingTranslation(bool inserts);

    ReadingTranslationTargetLanguage readingTranslationTargetLanguage() const {
        return readingTranslationTargetLanguage_;
    }
    void setReadingTranslationTargetLanguage(ReadingTranslationTargetLanguage language);

    bool keepsAssistOpenAfterFocusLoss() const { return keepsAssistOpenAfterFocusLoss_; }
    void setKeepsAssistOpenAfterFocusLoss(bool keepsOpen);

    // The shortcut stored under "mirvel.shortcut", or nothing when none is stored or it does
    // not decode.
    static std::optional<ShortcutDescriptor> loadStoredShortcut(const PreferencesStore& preferences);

    // Waits, at most the limit for each, until the credential store has answered every call
    // asked of it so far (the keys read at start among them) and the answers were taken in, and
    // until every write of the preferences asked for so far has run.
    bool finishPendingWrites(std::chrono::milliseconds limit);

    // How long the end waits for the keyring to answer: longer than a person takes to unlock
    // it at a prompt.
    static constexpr std::chrono::milliseconds keyringAnswerLimitAtExit = std::chrono::minutes(2);

    // The end of the settings, also run when the store goes: writes what typing left
    // unwritten, then waits, at most `keyringLimit`, for the keyring to answer every key handed
    // to it, and for the preferences to be written; each key not stored is logged at error level.
    void finishForExit(std::chrono::milliseconds keyringLimit = keyringAnswerLimitAtExit);

signals:
    void shortcutChanged();
    void llmChanged();
    void hasCompletedOnboardingChanged();
    void insertsReadingTranslationChanged();
    void readingTranslationTargetLanguageChanged();
    void keepsAssistOpenAfterFocusLossChanged();
    void apiKeyProblemsChanged();

private:
    template <typename T>
    void assign(T& field, T value, void (MirvelSettingsStore::*changed)(), const std::function<void()>& writeThrough);

    void persistShortcut();
    void changeLLM(const std::function<void(MirvelLLMSettings&)>& change);
    void persistLLMSettings();
    void writePreference(std::string_view key, PreferenceValue value);
    // Gives the slots still waiting for them the keys the credential store holds.
    void takeStoredKeys();
    // Writes the refused keys again and reads the entries that could not be read.
    void credentialStoreAppeared();
    // A slot whose key was set since the start no longer waits for the stored one.
    void stopAwaitingChangedKeys(const MirvelLLMSettings& before);

    std::shared_ptr<PreferencesStore> userDefaults_;
    Logger logger_;
    PreferenceWriter preferenceWriter_;
    LLMSettingsPersistence llmPersistence_;
    // The settings the start began from, before normalisation, for the stored keys to arrive in.
    MirvelLLMSettings startingLLM_;
    std::array<bool, allProviderSlots.size()> awaitsStoredKey_{};

    ShortcutDescriptor shortcut_;
    MirvelLLMSettings llm_;
    // editLLM() changed llm_ since it was last written.
    bool llmWritePending_ = false;
    bool hasCompletedOnboarding_ = false;
    bool insertsReadingTranslation_ = false;
    ReadingTranslationTargetLanguage readingTranslationTargetLanguage_ = ReadingTranslationTargetLanguage::chineseSimplified;
    bool keepsAssistOpenAfterFocusLoss_ = false;
};

}  // namespace mirvel
