#pragma once

// moc cannot read the C++20 library headers that the settings records bring in.
#ifndef Q_MOC_RUN
#include "settingswindow/LLMProviderEditorModel.h"
#endif

#include <QWidget>

#include <map>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mirvel {

class SettingsMenu;
class SettingsRow;
class SettingsSection;
class SettingsSegmentedControl;
class SettingsValueLabel;

// The provider's own sections of the settings form, under "AI provider": "Model Details" of a
// hosted provider or of a managed local model, or "Custom API", and a warning line whenever
// the settings cannot build a working client. A key the keyring did not take says so under its
// field and on the warning line. Fields change the settings at every keystroke and write them
// when typing pauses and when the field loses the focus; a field the user is typing in is never
// rewritten under the cursor.
class LLMProviderEditor final : public QWidget {
    Q_OBJECT

public:
    // The model outlives the editor (the settings view's model owns both).
    explicit LLMProviderEditor(LLMProviderEditorModel& model, QWidget* parent = nullptr);

    LLMProviderEditorModel& model() const { return model_; }

private:
    SettingsSection* buildHostedSection();
    SettingsSection* buildLocalSection();
    SettingsSection* buildCustomSection();
    SettingsSection* buildProblemSection();
    void apply();
    void applyHosted(const HostedSectionPlan& plan);
    void applyLocal(const LocalModelSectionPlan& plan);
    void applyCustom(const CustomAPISectionPlan& plan);
    void runLocalAction(LocalModelAction action);

    LLMProviderEditorModel& model_;
    ProviderEditorPlan plan_;

    SettingsSection* hosted_ = nullptr;
    QLineEdit* hostedKey_ = nullptr;
    QLabel* hostedKeyNote_ = nullptr;
    SettingsRow* hostedOrganizationRow_ = nullptr;
    QLineEdit* hostedOrganization_ = nullptr;
    SettingsMenu* hostedModelMenu_ = nullptr;
    QLineEdit* hostedModelID_ = nullptr;
    QPushButton* useRecommended_ = nullptr;
    QPushButton* refreshModels_ = nullptr;
    QLabel* catalogCaption_ = nullptr;

    SettingsSection* local_ = nullptr;
    SettingsMenu* localModelMenu_ = nullptr;
    SettingsValueLabel* engine_ = nullptr;
    SettingsValueLabel* status_ = nullptr;
    QLabel* failureReason_ = nullptr;
    SettingsRow* progressRow_ = nullptr;
    QProgressBar* progress_ = nullptr;
    SettingsValueLabel* repository_ = nullptr;
    SettingsValueLabel* cacheFolder_ = nullptr;
    std::map<LocalModelAction, QPushButton*> localActions_;
    QLabel* updateMessage_ = nullptr;

    SettingsSection* custom_ = nullptr;
    SettingsSegmentedControl* format_ = nullptr;
    QLineEdit* endpoint_ = nullptr;
    QLineEdit* customKey_ = nullptr;
    QLabel* customKeyNote_ = nullptr;
    SettingsRow* customOrganizationRow_ = nullptr;
    QLineEdit* customOrganization_ = nullptr;
    QLineEdit* customModel_ = nullptr;

    SettingsSection* problem_ = nullptr;
    QLabel* problemText_ = nullptr;
};

}  // namespace mirvel
