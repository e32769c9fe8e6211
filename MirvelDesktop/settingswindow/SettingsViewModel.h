#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "environment/AppEnvironment.h"
#include "settingswindow/LLMProviderEditorModel.h"
#include "settingswindow/LocalModelController.h"
#include "settingswindow/SettingsFormPlan.h"
#include "settingswindow/SettingsWindowServices.h"
#endif

#include <QObject>

#include <functional>

namespace mirvel {

// The settings form's state and actions, apart from its widgets: what one settings view holds
// (its own state starts afresh with every view) and what its controls do. Every change is
// written through at once: there is no Save step. Main thread only.
class SettingsViewModel final : public QObject {
    Q_OBJECT

public:
    explicit SettingsViewModel(AppEnvironment environment, SettingsWindowServices services = {}, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    const AppEnvironment& environment() const { return environment_; }
    SettingsFormPlan plan() const;
    // The local-model state of this view, fresh with every view.
    LocalModelController& localModels() { return localModels_; }
    // The provider's own sections.
    LLMProviderEditorModel& providerEditor() { return *providerEditor_; }

    // When the view comes on screen: the system status, and the selected local model looked up.
    void viewDidAppear();

    bool showsCustomShortcutEditor() const { return showsCustomShortcutEditor_; }
    bool showsCoffeeThanks() const { return showsCoffeeThanks_; }
    CaptureReadiness captureReadiness() const { return captureReadiness_; }

    // The recorder shows while "Custom" was picked, or while the stored shortcut is no preset.
    bool showsShortcutRecorder() const;
    ShortcutPresetChoice currentShortcutPreset() const;
    SettingsProviderChoice currentProviderChoice() const;

    // Reads the login item's status and the permission again: when the view comes on screen
    // and whenever Mirvel becomes active, so that a change made elsewhere shows on return.
    void refreshSystemStatus();
    // Looks the selected managed model up; any other provider leaves the local models alone.
    void refreshLocalModelForSelectedProvider();

    // The system section.
    void setLaunchAtLogin(bool enabled);
    void openLoginItems();
    void requestSystemAccess();
    void setKeepsAssistOpen(bool keepsOpen);

    // The shortcut row: each new shortcut is stored first, then handed to the running service,
    // so that it works at once.
    void selectShortcutPreset(ShortcutPresetChoice choice);
    void applyRecordedShortcut(const ShortcutDescriptor& shortcut);

    // The reading translation.
    void setInsertsTranslation(bool inserts);
    void selectTargetLanguage(ReadingTranslationTargetLanguage language);

    // The provider menu. Every pick writes the settings, also one that changes nothing.
    void selectProviderChoice(SettingsProviderChoice choice);

    // The header and the footer.
    void checkForUpdates();
    void showCoffeeThanks();
    void dismissCoffeeThanks();

signals:
    // Something the plan shows may have changed.
    void changed();

private:
    void storeShortcut(const ShortcutDescriptor& shortcut);
    void readCaptureReadiness();
    void setShowsCustomShortcutEditor(bool shows);

    AppEnvironment environment_;
    std::function<void()> openAccessibilitySettings_;
    LocalModelController localModels_;
    std::unique_ptr<LLMProviderEditorModel> providerEditor_;
    LLMProviderKind followedProvider_;
    bool showsCustomShortcutEditor_ = false;
    bool showsCoffeeThanks_ = false;
    CaptureReadiness captureReadiness_ = CaptureReadiness::needsAccessibilityPermission;
};

}  // namespace mirvel
