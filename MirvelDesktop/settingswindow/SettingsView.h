#pragma once

// moc cannot read the C++20 library headers that the environment brings in.
#ifndef Q_MOC_RUN
#include "settingswindow/SettingsViewModel.h"
#endif
#include "settingswindow/CoffeeThanksAlert.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace mirvel {

class SettingsMenu;
class SettingsSwitch;
class ShortcutRecorderField;

// The whole settings content: the grouped form (header, "System", "Translate in Reading Mode",
// "AI provider" and the provider's own sections) over the credit footer. Every instance starts
// with fresh view state; the settings themselves live in the store and show their current
// values. It reads the login item and the permission anew when it comes on screen and each
// time Mirvel becomes active.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(AppEnvironment environment, QWidget* parent = nullptr);
    // For tests: the model decides what the form shows and does.
    explicit SettingsView(std::unique_ptr<SettingsViewModel> model, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsViewModel& model() const { return *model_; }
    // The thank-you alert while it is shown.
    CoffeeThanksAlert* coffeeThanksAlert() const { return coffeeThanksAlert_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeaderRow();
    QWidget* buildSystemSection();
    QWidget* buildTranslationSection();
    QWidget* buildProviderSection();
    QWidget* buildFooter();
    void apply();
    void applyCoffeeThanks(bool shows);

    std::unique_ptr<SettingsViewModel> model_;
    SettingsFormPlan plan_;
    bool hasAppeared_ = false;

    QPushButton* checkForUpdates_ = nullptr;
    QLabel* versionLine_ = nullptr;
    QPushButton* openLoginItems_ = nullptr;
    SettingsSwitch* launchAtLogin_ = nullptr;
    QLabel* launchAtLoginProblem_ = nullptr;
    QLabel* systemAccessSymbol_ = nullptr;
    QLabel* systemAccessText_ = nullptr;
    SettingsSwitch* keepsAssistOpen_ = nullptr;
    ShortcutRecorderField* shortcutRecorder_ = nullptr;
    SettingsMenu* shortcutPresets_ = nullptr;
    QLabel* shortcutProblem_ = nullptr;
    SettingsSwitch* insertsTranslation_ = nullptr;
    SettingsMenu* targetLanguage_ = nullptr;
    SettingsMenu* provider_ = nullptr;
    QPointer<CoffeeThanksAlert> coffeeThanksAlert_;
};

}  // namespace mirvel
