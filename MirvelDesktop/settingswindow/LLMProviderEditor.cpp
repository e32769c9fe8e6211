/*
 * Shows the provider settings as a form that follows the model's plan. The hosted, local and
 * custom sections are all built once in the constructor; after that, each change of the model runs
 * apply(), which fetches a new plan, shows the one section it holds and fills in its widgets.
 * Input goes the other way: fields, menus and buttons call the model and leave it to the next plan
 * to update the form. The plan last applied is kept in plan_, because the menus report only an
 * index that has to be looked up in it.
 */
#include "settingswindow/LLMProviderEditor.h"

#include "kit/PanelColors.h"
#include "kit/PanelSymbolView.h"
#include "runtime/MainTask.h"
#include "settingswindow/SettingsLayout.h"
#include "settingswindow/SettingsMenu.h"
#include "settingswindow/SettingsSection.h"
#include "settingswindow/SettingsSegmentedControl.h"
#include "settingswindow/SettingsValueLabel.h"
#include "settingswindow/SettingsWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvel {
namespace {

// The progress bar counts in whole numbers, so a fraction is scaled to thousandths.
constexpr int progressSteps = 1000;

QString qString(const std::string& text) {
    return QString::fromStdString(text);
}

// Shows a stored value in a field unless the field already shows it, so that the cursor of a
// field being typed in stays where it is.
void showText(QLineEdit* field, const std::string& value) {
    // QLineEdit's setText() puts the cursor at the end, so writing back the text just typed would
    // disturb an edit in the middle.
    const QString text = qString(value);
    if (field->text() != text) field->setText(text);
}

// Every keystroke reaches the settings; they are written when typing pauses and when the field
// loses the focus (or Return is pressed in it).
void writeThrough(QLineEdit* field, LLMProviderEditorModel& model, void (LLMProviderEditorModel::*setter)(const std::string&)) {
    // textEdited is sent for the user's edits only, not for setText(), so filling a field from a
    // plan does not write back to the model. With the model as context object, the connection ends
    // when either side is destroyed.
    QObject::connect(field, &QLineEdit::textEdited, &model, [&model, setter](const QString& text) { (model.*setter)(text.toStdString()); });
    QObject::connect(field, &QLineEdit::editingFinished, &model, &LLMProviderEditorModel::finishTyping);
}

// The text can be selected with the mouse, so that a message can be copied. The label wraps, since
// captions may run over several lines.
QLabel* captionLabel(QWidget* parent) {
    auto* caption = settingsLabel({}, SettingsTextStyle::caption, parent);
    caption->setWordWrap(true);
    caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panelColors::setTextColor(*caption, panelColors::secondary(caption->palette()));
    return caption;
}

// Under a key field: why the key it shows is not stored, in the warning colour.
QLabel* keyNoteLabel(QWidget* parent) {
    auto* note = captionLabel(parent);
    note->setObjectName(QStringLiteral("apiKeyNote"));
    note->setAlignment(Qt::AlignRight);
    // Replaces the secondary colour captionLabel() has just set, so it must come after that call.
    panelColors::setTextColor(*note, panelColors::orange(note->palette()));
    return note;
}

// Without a note the label is hidden and also emptied, so no old message stays behind in it.
void showNote(QLabel* label, const std::optional<std::string>& note) {
    label->setVisible(note.has_value());
    label->setText(qString(note.value_or(std::string())));
}

// A row of buttons without a title, at the trailing edge of the control column.
QWidget* controlsRow(const std::vector<QPushButton*>& buttons, QWidget* parent) {
    auto* row = settingsStrip(0, parent);
    auto* column = settingsStrip(8, row);
    column->setFixedWidth(settingsControlColumnWidth);
    // The stretch comes before the buttons and pushes them to the trailing edge; the one added to
    // the outer row does the same for the whole column. Both casts rely on settingsStrip() laying
    // out its children with a QHBoxLayout.
    static_cast<QHBoxLayout*>(column->layout())->addStretch(1);
    for (QPushButton* button : buttons) column->layout()->addWidget(button);
    static_cast<QHBoxLayout*>(row->layout())->addStretch(1);
    row->layout()->addWidget(column);
    return row;
}

// A value with an optional detail line under it, at the trailing edge.
QWidget* valueColumn(SettingsValueLabel* value, SettingsValueLabel* detail, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The value labels are created without a parent; from here on the column owns them.
    value->setParent(column);
    layout->addWidget(value);
    if (detail != nullptr) {
        detail->setParent(column);
        panelColors::setTextColor(*detail, panelColors::secondary(detail->palette()));
        layout->addWidget(detail);
    }
    column->setFixedWidth(settingsControlColumnWidth);
    return column;
}

// The label has no parent yet, so the caller must hand it to valueColumn(), which gives it one.
SettingsValueLabel* valueLabel() {
    return new SettingsValueLabel(settingsFont(SettingsTextStyle::bodyMedium));
}

SettingsValueLabel* detailLabel(bool monospaced) {
    QFont font = settingsFont(SettingsTextStyle::caption);
    if (monospaced) {
        font.setFamilies({QStringLiteral("monospace")});
        // The style hint lets Qt pick another fixed-width font where no family called "monospace"
        // is found.
        font.setStyleHint(QFont::Monospace);
    }
    return new SettingsValueLabel(font);
}

// Colours the button like a selection. The colours are copied from the palette at this moment, so
// they do not follow a later change of theme by themselves.
void makeProminent(QPushButton* button) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
    button->setPalette(palette);
}

}  // namespace

LLMProviderEditor::LLMProviderEditor(LLMProviderEditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // The fixed vertical policy holds the form to the height its visible sections ask for.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(hosted_ = buildHostedSection());
    layout->addWidget(local_ = buildLocalSection());
    layout->addWidget(custom_ = buildCustomSection());
    layout->addWidget(problem_ = buildProblemSection());
    connect(&model_, &LLMProviderEditorModel::changed, this, &LLMProviderEditor::apply);
    // The signal only tells of later changes, so the first plan has to be applied here, after all
    // sections exist.
    apply();
}

SettingsSection* LLMProviderEditor::buildHostedSection() {
    auto* section = new SettingsSection(QStringLiteral("Model Details"));
    hostedKey_ = settingsTextField({}, true, section);
    writeThrough(hostedKey_, model_, &LLMProviderEditorModel::setAPIKey);
    section->addRow(new SettingsRow(QStringLiteral("API key"), hostedKey_));
    section->addRow(hostedKeyNote_ = keyNoteLabel(section));

    hostedOrganization_ = settingsTextField(QStringLiteral("Optional organization ID"), false, section);
    writeThrough(hostedOrganization_, model_, &LLMProviderEditorModel::setOrganization);
    section->addRow(hostedOrganizationRow_ = new SettingsRow(QStringLiteral("Organization"), hostedOrganization_));

    hostedModelMenu_ = new SettingsMenu(section);
    hostedModelMenu_->setObjectName(QStringLiteral("hostedModel"));
    connect(hostedModelMenu_, &SettingsMenu::activated, this, [this](int index) {
        // The index counts within the menu of the plan last applied. If that plan has another
        // section, or the index stands for no model, the choice is dropped.
        if (const auto* hosted = std::get_if<HostedSectionPlan>(&plan_.section)) {
            if (const auto model = hosted->modelMenu.valueAt(index)) model_.pickModel(*model);
        }
    });
    section->addRow(new SettingsRow(QStringLiteral("Model"), hostedModelMenu_));

    hostedModelID_ = settingsTextField(QStringLiteral("Enter a model ID"), false, section);
    writeThrough(hostedModelID_, model_, &LLMProviderEditorModel::setModel);
    section->addRow(new SettingsRow(QStringLiteral("Model ID"), hostedModelID_));

    useRecommended_ = settingsButton(QStringLiteral("Use Recommended"), section);
    // The buttons call the model directly; their titles and enabled states come back with the plan
    // in applyHosted().
    connect(useRecommended_, &QPushButton::clicked, &model_, &LLMProviderEditorModel::useRecommendedModel);
    refreshModels_ = settingsButton(QStringLiteral("Refresh Models"), section);
    connect(refreshModels_, &QPushButton::clicked, &model_, &LLMProviderEditorModel::refreshModels);
    section->addRow(controlsRow({useRecommended_, refreshModels_}, section));

    catalogCaption_ = captionLabel(section);
    catalogCaption_->setObjectName(QStringLiteral("catalogCaption"));
    section->addRow(catalogCaption_);
    return section;
}

SettingsSection* LLMProviderEditor::buildLocalSection() {
    auto* section = new SettingsSection(QStringLiteral("Model Details"));
    localModelMenu_ = new SettingsMenu(section);
    localModelMenu_->setObjectName(QStringLiteral("localModel"));
    connect(localModelMenu_, &SettingsMenu::activated, this, [this](int index) {
        // As with the hosted menu, the index is looked up in the plan on show, and ignored if that
        // is not a local one.
        if (const auto* local = std::get_if<LocalModelSectionPlan>(&plan_.section)) {
            if (const auto model = local->modelMenu.valueAt(index)) model_.selectLocalModel(*model);
        }
    });
    section->addRow(new SettingsRow(QStringLiteral("Model"), localModelMenu_));

    engine_ = valueLabel();
    section->addRow(new SettingsRow(QStringLiteral("Engine"), valueColumn(engine_, nullptr, section)));
    status_ = valueLabel();
    section->addRow(new SettingsRow(QStringLiteral("Status"), valueColumn(status_, nullptr, section)));
    // Why the setup failed, in full: the status line alone would not say what to do.
    failureReason_ = captionLabel(section);
    failureReason_->setObjectName(QStringLiteral("failureReason"));
    failureReason_->setAlignment(Qt::AlignRight);
    section->addRow(failureReason_);

    progress_ = new QProgressBar(section);
    progress_->setTextVisible(false);
    progress_->setFixedSize(settingsControlColumnWidth, 8);
    // The whole row is kept, not just the bar, so that applyLocal() can hide the title along with
    // it.
    section->addRow(progressRow_ = new SettingsRow(QStringLiteral("Progress"), progress_));

    repository_ = valueLabel();
    cacheFolder_ = detailLabel(true);
    section->addRow(new SettingsRow(QStringLiteral("Repository"), valueColumn(repository_, cacheFolder_, section)));

    std::vector<QPushButton*> buttons;
    // The list takes its element type from the first entry, which is why only that one is spelled
    // out as a pair. The order here is the order on screen; the plan decides only which buttons
    // are shown and enabled.
    for (const auto& [action, title] : {std::pair{LocalModelAction::download, "Download"}, {LocalModelAction::retrySetup, "Retry Setup"},
                                        {LocalModelAction::refresh, "Refresh"}, {LocalModelAction::updateFiles, "Update Files"},
                                        {LocalModelAction::deleteFiles, "Delete"}}) {
        QPushButton* button = settingsButton(QString::fromLatin1(title), section);
        if (action == LocalModelAction::download || action == LocalModelAction::retrySetup) makeProminent(button);
        connect(button, &QPushButton::clicked, this, [this, action = action] { runLocalAction(action); });
        // applyLocal() goes through this map, so a button left out of it would never be hidden or
        // disabled.
        localActions_[action] = button;
        buttons.push_back(button);
    }
    section->addRow(controlsRow(buttons, section));

    updateMessage_ = captionLabel(section);
    updateMessage_->setObjectName(QStringLiteral("updateMessage"));
    section->addRow(updateMessage_);
    return section;
}

SettingsSection* LLMProviderEditor::buildCustomSection() {
    auto* section = new SettingsSection(QStringLiteral("Custom API"));
    // The order of the titles fixes the indexes: 0 is OpenAI, 1 is Anthropic. The handler below
    // and applyCustom() both count on it.
    format_ = new SettingsSegmentedControl({qString(std::string(title(CustomAPICompatibilityChoice::openAICompatible))),
                                            qString(std::string(title(CustomAPICompatibilityChoice::anthropicCompatible)))},
                                           section);
    format_->setFixedWidth(settingsControlColumnWidth);
    connect(format_, &SettingsSegmentedControl::chosen, this, [this](int index) {
        model_.selectCompatibility(index == 1 ? CustomAPICompatibilityChoice::anthropicCompatible
                                               : CustomAPICompatibilityChoice::openAICompatible);
    });
    section->addRow(new SettingsRow(QStringLiteral("Format"), format_));

    endpoint_ = settingsTextField({}, false, section);
    writeThrough(endpoint_, model_, &LLMProviderEditorModel::setEndpoint);
    section->addRow(new SettingsRow(QStringLiteral("Endpoint"), endpoint_));
    customKey_ = settingsTextField(QStringLiteral("Optional API key"), true, section);
    // This field and the hosted key field write through the same setter; the model decides which
    // provider the key belongs to.
    writeThrough(customKey_, model_, &LLMProviderEditorModel::setAPIKey);
    section->addRow(new SettingsRow(QStringLiteral("API key"), customKey_));
    section->addRow(customKeyNote_ = keyNoteLabel(section));
    customOrganization_ = settingsTextField(QStringLiteral("Optional organization ID"), false, section);
    writeThrough(customOrganization_, model_, &LLMProviderEditorModel::setOrganization);
    section->addRow(customOrganizationRow_ = new SettingsRow(QStringLiteral("Organization"), customOrganization_));
    customModel_ = settingsTextField(QStringLiteral("provider-model-name"), false, section);
    writeThrough(customModel_, model_, &LLMProviderEditorModel::setModel);
    section->addRow(new SettingsRow(QStringLiteral("Model ID"), customModel_));
    return section;
}

SettingsSection* LLMProviderEditor::buildProblemSection() {
    auto* section = new SettingsSection;
    auto* row = settingsStrip(6, section);
    auto* symbol = new PanelSymbolView(QStringLiteral("exclamationmark.triangle"), 11, 14,
                                       [](const QPalette& palette) { return panelColors::secondary(palette); }, row);
    problemText_ = captionLabel(row);
    problemText_->setObjectName(QStringLiteral("configurationProblem"));
    row->layout()->addWidget(symbol);
    row->layout()->addWidget(problemText_);
    // Item 1 is the text, which takes all spare width while the symbol keeps its own.
    static_cast<QHBoxLayout*>(row->layout())->setStretch(1, 1);
    section->addRow(row);
    return section;
}

void LLMProviderEditor::apply() {
    // Stored before anything is shown: the pointers below point into plan_, and the menu handlers
    // read it later.
    plan_ = model_.plan();
    const auto* hosted = std::get_if<HostedSectionPlan>(&plan_.section);
    const auto* local = std::get_if<LocalModelSectionPlan>(&plan_.section);
    const auto* custom = std::get_if<CustomAPISectionPlan>(&plan_.section);
    // The section is a variant, so exactly one of the three pointers can be set. The other
    // sections stay built but hidden, and their widgets keep their last contents.
    hosted_->setVisible(hosted != nullptr);
    local_->setVisible(local != nullptr);
    custom_->setVisible(custom != nullptr);
    if (hosted) applyHosted(*hosted);
    if (local) applyLocal(*local);
    if (custom) applyCustom(*custom);
    // The problem is independent of the section and can appear beneath any of them.
    problem_->setVisible(plan_.configurationProblem.has_value());
    problemText_->setText(qString(plan_.configurationProblem.value_or(std::string())));
}

void LLMProviderEditor::applyHosted(const HostedSectionPlan& plan) {
    hostedKey_->setPlaceholderText(qString(plan.apiKeyPlaceholder));
    showText(hostedKey_, plan.apiKey);
    showNote(hostedKeyNote_, plan.apiKeyNote);
    // An absent organization hides the row, while an empty one shows an empty field. The hidden
    // field is left as it was.
    hostedOrganizationRow_->setVisible(plan.organization.has_value());
    if (plan.organization) showText(hostedOrganization_, *plan.organization);
    hostedModelMenu_->apply(plan.modelMenu);
    showText(hostedModelID_, plan.model);
    useRecommended_->setEnabled(plan.canUseRecommended);
    // The title comes from the plan too, so the button can be renamed while its action stays the
    // same.
    refreshModels_->setText(qString(plan.refreshTitle));
    refreshModels_->setEnabled(plan.canRefresh);
    catalogCaption_->setText(qString(plan.caption));
}

void LLMProviderEditor::applyLocal(const LocalModelSectionPlan& plan) {
    localModelMenu_->apply(plan.modelMenu);
    engine_->setValue(qString(plan.engine));
    status_->setValue(qString(plan.status));
    showNote(failureReason_, plan.failureReason);
    progressRow_->setVisible(plan.progress.has_value());
    if (plan.progress) {
        const auto& fraction = plan.progress->fraction;
        // A QProgressBar with the range 0 to 0 shows a busy indicator, used while the fraction is
        // unknown. A known fraction of 0.25 gives 250 of 1000.
        progress_->setRange(0, fraction ? progressSteps : 0);
        progress_->setValue(fraction ? static_cast<int>(*fraction * progressSteps) : 0);
    }
    repository_->setValue(qString(plan.repository));
    cacheFolder_->setValue(qString(plan.cacheFolder));
    for (const auto& [action, button] : localActions_) {
        // A button the plan does not list is hidden; a listed one is shown, and may still be
        // disabled.
        const auto shown = std::find_if(plan.buttons.begin(), plan.buttons.end(),
                                        [action = action](const LocalModelButtonPlan& planned) { return planned.action == action; });
        button->setVisible(shown != plan.buttons.end());
        if (shown != plan.buttons.end()) button->setEnabled(shown->isEnabled);
    }
    showNote(updateMessage_, plan.updateMessage);
}

void LLMProviderEditor::applyCustom(const CustomAPISectionPlan& plan) {
    // The inverse of the mapping in the chosen handler: 1 for Anthropic, 0 for OpenAI.
    format_->showChoice(plan.format == CustomAPICompatibilityChoice::anthropicCompatible ? 1 : 0);
    endpoint_->setPlaceholderText(qString(plan.endpointPlaceholder));
    showText(endpoint_, plan.endpoint);
    showText(customKey_, plan.apiKey);
    showNote(customKeyNote_, plan.apiKeyNote);
    customOrganizationRow_->setVisible(plan.organization.has_value());
    if (plan.organization) showText(customOrganization_, *plan.organization);
    showText(customModel_, plan.model);
}

void LLMProviderEditor::runLocalAction(LocalModelAction action) {
    // Not tied to the view: the operation runs to its end, and is applied if the controller is
    // still there.
    LocalModelController& controller = model_.localModels();
    // The pointer turns null when the controller is destroyed. The task captures it and the
    // action, and not this view, which may be closed before the task is done.
    const QPointer<LocalModelController> target(&controller);
    MainTask::start([target, action](CancellationFlag) -> QCoro::Task<void> {
        // The controller may be gone by the time the task body runs.
        if (!target) co_return;
        switch (action) {
        case LocalModelAction::download:
        // A first download and a retry are the same operation; only the button titles differ.
        case LocalModelAction::retrySetup: co_await target->prepare(); break;
        case LocalModelAction::refresh: co_await target->refresh(); break;
        case LocalModelAction::updateFiles: co_await target->updateFiles(); break;
        case LocalModelAction::deleteFiles: co_await target->deleteLocalFiles(); break;
        }
    });
}

}  // namespace mirvel
