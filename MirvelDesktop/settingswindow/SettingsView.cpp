/*
 * Builds the settings form once and then keeps it in step with the view model along one path. User
 * actions call the model; its changed signal runs apply(), which fetches a complete plan, stores
 * it in plan_ and pushes it into the widgets. Menu handlers turn a chosen index back into a value
 * through plan_, so it has to be the plan the menus were last filled from. The builder methods set
 * the widget pointers that apply() dereferences without a check, so they must all run before its
 * first call.
 */
#include "settingswindow/SettingsView.h"

#include "kit/PanelColors.h"
#include "kit/PanelLabel.h"
#include "kit/PanelSymbols.h"
#include "settingswindow/CoffeeThanksAlert.h"
#include "settingswindow/LLMProviderEditor.h"
#include "settingswindow/MirvelSettingsAppIcon.h"
#include "settingswindow/SettingsFonts.h"
#include "settingswindow/SettingsMenu.h"
#include "settingswindow/SettingsPalette.h"
#include "settingswindow/SettingsSection.h"
#include "settingswindow/SettingsSwitch.h"
#include "settingswindow/SettingsWidgets.h"
#include "settingswindow/SettingsWindowLevelAccessor.h"
#include "settingswindow/ShortcutRecorderField.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mirvel {
namespace {

constexpr int symbolSize = 14;

QColor systemAccessColour(SystemAccessPlan::Tone tone, const QPalette& palette) {
    // Every tone other than granted is shown in orange, including one added to the enum later.
    return tone == SystemAccessPlan::Tone::granted ? panelColors::green(palette) : panelColors::orange(palette);
}

// A row with a line under it that says why its setting does not work, shown only then.
QWidget* rowWithProblem(SettingsRow* row, QLabel*& problem, const QString& name) {
    // The holder starts without a parent and gets one when it is added to a section. The label
    // made below belongs to the holder; the caller's pointer, set through the reference parameter,
    // only lets apply() reach it later.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(row);
    problem = settingsLabel({}, SettingsTextStyle::caption, holder);
    problem->setObjectName(name);
    problem->setWordWrap(true);
    problem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panelColors::setTextColor(*problem, panelColors::orange(problem->palette()));
    problem->hide();
    layout->addWidget(problem);
    return holder;
}

void showProblem(QLabel& problem, const std::string& text) {
    problem.setText(QString::fromStdString(text));
    // A hidden label takes no room in the layout, so a row without a problem is no taller than its
    // content.
    problem.setVisible(!text.empty());
}

}  // namespace

SettingsView::SettingsView(AppEnvironment environment, QWidget* parent)
    : SettingsView(std::make_unique<SettingsViewModel>(std::move(environment)), parent) {}

SettingsView::SettingsView(std::unique_ptr<SettingsViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setFont(settingsFont(SettingsTextStyle::body));
    // The minimum and maximum width are the same, which fixes the width; only the height can
    // change, between its two limits.
    setMinimumSize(settingsContentWidth, settingsContentMinimumHeight);
    setMaximumSize(settingsContentWidth, settingsContentMaximumHeight);
    resize(settingsContentWidth, settingsContentIdealHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);

    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(18);
    formLayout->addWidget(buildHeaderRow());
    formLayout->addWidget(buildSystemSection());
    formLayout->addWidget(buildTranslationSection());
    formLayout->addWidget(buildProviderSection());
    // Directly after "AI provider": the provider's own sections.
    formLayout->addWidget(new LLMProviderEditor(model_->providerEditor(), form));
    // The scroll area stretches the form to at least the height of its viewport. This stretch
    // takes the surplus, so the sections stay together at the top.
    formLayout->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsForm"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the form, which was created without a parent.
    scroll->setWidget(form);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches background filling on for the widget it is given, so this has to come
    // after that call; otherwise the form would cover the window's background.
    form->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    // The footer is placed outside the scroll area and stays visible while the form scrolls.
    outer->addWidget(buildFooter());

    connect(model_.get(), &SettingsViewModel::changed, this, &SettingsView::apply);
    // The application object outlives this view. Passing this as the context ends the connection
    // together with the view.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) model_->refreshSystemStatus();
    });
    // The signal reports later changes only, so the initial state is applied here, once all
    // widgets exist.
    apply();
}

SettingsView::~SettingsView() = default;

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepAtNormalWindowLevel(this);
    // A widget gets a show event each time it is shown again after being hidden. The window level
    // is handled on each of them, but the model is told of the first appearance only.
    if (hasAppeared_) return;
    hasAppeared_ = true;
    model_->viewDidAppear();
}

QWidget* SettingsView::buildHeaderRow() {
    auto* section = new SettingsSection;
    auto* row = settingsStrip(12, section);
    row->setObjectName(QStringLiteral("headerRow"));
    // These margins add to the 7 pixels the box gives each row, so the header's content starts 7 +
    // 2 = 9 pixels from the row's top and bottom.
    row->layout()->setContentsMargins(0, 2, 0, 2);
    // The plain QLayout interface has no addLayout(), addSpacing() or addStretch(). The cast is
    // unchecked and relies on the strip having a horizontal box layout.
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    layout->addWidget(new MirvelSettingsAppIcon(row));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(settingsLabel(QStringLiteral("Mirvel"), SettingsTextStyle::body, row));
    versionLine_ = new PanelLabel({}, settingsFont(SettingsTextStyle::caption), PanelForeground::secondary, row);
    versionLine_->setObjectName(QStringLiteral("versionLine"));
    versionLine_->setWordWrap(false);
    titles->addWidget(versionLine_);
    layout->addLayout(titles);
    layout->addSpacing(16);
    layout->addStretch(1);

    checkForUpdates_ = settingsButton(QStringLiteral("Check for Updates..."), row);
    connect(checkForUpdates_, &QPushButton::clicked, model_.get(), &SettingsViewModel::checkForUpdates);
    layout->addWidget(checkForUpdates_);
    section->addRow(row);
    return section;
}

QWidget* SettingsView::buildSystemSection() {
    auto* section = new SettingsSection(QStringLiteral("System"));

    auto* launch = settingsStrip(10, section);
    openLoginItems_ = settingsLinkButton(QStringLiteral("Open Login Items"), SettingsTextStyle::body, launch);
    connect(openLoginItems_, &QPushButton::clicked, model_.get(), &SettingsViewModel::openLoginItems);
    launchAtLogin_ = new SettingsSwitch(launch);
    launchAtLogin_->setObjectName(QStringLiteral("launchAtLogin"));
    // clicked is emitted for user actions, not when apply() sets the state, and it carries the
    // state after the click, which becomes the setter's argument.
    connect(launchAtLogin_, &SettingsSwitch::clicked, model_.get(), &SettingsViewModel::setLaunchAtLogin);
    launch->layout()->addWidget(openLoginItems_);
    launch->layout()->addWidget(launchAtLogin_);
    // The strip already holds the switch at this point. The row looks for unnamed inputs only in
    // its constructor, so a switch added afterwards would get no accessible name.
    section->addRow(rowWithProblem(new SettingsRow(QStringLiteral("Launch at Login"), launch), launchAtLoginProblem_,
                                   QStringLiteral("launchAtLoginProblem")));

    auto* access = settingsStrip(14, section);
    // Symbol and text sit in a strip of their own with a gap of 4, which keeps them together as
    // one state, set apart by 14 from the button.
    auto* state = settingsStrip(4, access);
    systemAccessSymbol_ = new QLabel(state);
    systemAccessText_ = settingsLabel({}, SettingsTextStyle::bodyMedium, state);
    systemAccessText_->setObjectName(QStringLiteral("systemAccessState"));
    state->layout()->addWidget(systemAccessSymbol_);
    state->layout()->addWidget(systemAccessText_);
    auto* openSettings = settingsButton(QStringLiteral("Open Settings"), access);
    connect(openSettings, &QPushButton::clicked, model_.get(), &SettingsViewModel::requestSystemAccess);
    access->layout()->addWidget(state);
    access->layout()->addWidget(openSettings);
    section->addRow(new SettingsRow(QStringLiteral("System Access"), access));

    keepsAssistOpen_ = new SettingsSwitch(section);
    keepsAssistOpen_->setObjectName(QStringLiteral("keepsAssistOpen"));
    connect(keepsAssistOpen_, &SettingsSwitch::clicked, model_.get(), &SettingsViewModel::setKeepsAssistOpen);
    section->addRow(new SettingsRow(QStringLiteral("Keep Assist window open"), keepsAssistOpen_));

    auto* shortcut = settingsStrip(8, section);
    shortcutRecorder_ = new ShortcutRecorderField(shortcut);
    shortcutRecorder_->setFixedSize(ShortcutControlPlan::recorderWidth, ShortcutControlPlan::recorderHeight);
    // This is a stored callback, not a signal connection, so nothing disconnects it. It holds the
    // bare model pointer, which stays valid only while the view keeps this same model.
    shortcutRecorder_->setOnShortcutChange([model = model_.get()](const ShortcutDescriptor& recorded) {
        model->applyRecordedShortcut(recorded);
    });
    shortcutPresets_ = new SettingsMenu(shortcut);
    shortcutPresets_->setObjectName(QStringLiteral("shortcutPresets"));
    connect(shortcutPresets_, &SettingsMenu::activated, this, [this](int index) {
        // valueAt() gives nothing for an index outside the menu, such as -1, and the choice is
        // then ignored.
        if (const auto choice = plan_.system.shortcut.presetMenu.valueAt(index)) model_->selectShortcutPreset(*choice);
    });
    shortcut->layout()->addWidget(shortcutRecorder_);
    shortcut->layout()->addWidget(shortcutPresets_);
    section->addRow(rowWithProblem(new SettingsRow(QStringLiteral("Shortcut"), shortcut), shortcutProblem_,
                                   QStringLiteral("shortcutProblem")));
    return section;
}

QWidget* SettingsView::buildTranslationSection() {
    auto* section = new SettingsSection(QStringLiteral("Translate in Reading Mode"));
    insertsTranslation_ = new SettingsSwitch(section);
    insertsTranslation_->setObjectName(QStringLiteral("insertsTranslation"));
    connect(insertsTranslation_, &SettingsSwitch::clicked, model_.get(), &SettingsViewModel::setInsertsTranslation);
    section->addRow(new SettingsRow(QStringLiteral("Insert translation"), insertsTranslation_));

    targetLanguage_ = new SettingsMenu(section);
    targetLanguage_->setObjectName(QStringLiteral("targetLanguage"));
    connect(targetLanguage_, &SettingsMenu::activated, this, [this](int index) {
        // The handler reads plan_ when an entry is chosen, not while the form is being built, when
        // the plan is still empty.
        if (const auto language = plan_.translation.languageMenu.valueAt(index)) model_->selectTargetLanguage(*language);
    });
    section->addRow(new SettingsRow(QStringLiteral("Target language"), targetLanguage_));
    return section;
}

QWidget* SettingsView::buildProviderSection() {
    // Only the provider itself is chosen here. The settings that belong to it are in the editor
    // widget that the constructor places right after this section.
    auto* section = new SettingsSection(QStringLiteral("AI provider"));
    provider_ = new SettingsMenu(section);
    provider_->setObjectName(QStringLiteral("provider"));
    connect(provider_, &SettingsMenu::activated, this, [this](int index) {
        if (const auto choice = plan_.providerMenu.valueAt(index)) model_->selectProviderChoice(*choice);
    });
    section->addRow(new SettingsRow(QStringLiteral("Provider"), provider_));
    return section;
}

QWidget* SettingsView::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    // This stretch and the equal one at the end share the spare width, which centres the credit
    // and the link.
    layout->addStretch(1);
    auto* credit = settingsLabel(QStringLiteral("Powered by Brannoc."), SettingsTextStyle::caption, footer);
    credit->setObjectName(QStringLiteral("credit"));
    credit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    panelColors::setTextColor(*credit, settingsTertiaryTextColour(palette()));
    auto* coffee = settingsLinkButton(QStringLiteral("Buy me a coffee \u2615"), SettingsTextStyle::caption, footer);
    coffee->setObjectName(QStringLiteral("coffee"));
    connect(coffee, &QPushButton::clicked, model_.get(), &SettingsViewModel::showCoffeeThanks);
    layout->addWidget(credit);
    layout->addWidget(coffee);
    layout->addStretch(1);
    return footer;
}

void SettingsView::apply() {
    // The plan is replaced before any widget is touched, so a menu choice is looked up in the plan
    // whose options the menu is about to show.
    plan_ = model_->plan();

    versionLine_->setText(QString::fromStdString(plan_.header.versionLine));
    checkForUpdates_->setEnabled(plan_.header.canCheckForUpdates);

    const SystemSectionPlan& system = plan_.system;
    openLoginItems_->setVisible(system.launchAtLogin.showsOpenLoginItems);
    // showValue() blocks the switch's signals, so applying the model's state does not come back to
    // the model as a user's change.
    launchAtLogin_->showValue(system.launchAtLogin.isOn);
    showProblem(*launchAtLoginProblem_, system.launchAtLogin.problem);
    const QColor accessColour = systemAccessColour(system.systemAccess.tone, palette());
    // The pixmap is made anew on each update, since both symbol and colour depend on the access
    // state. It is given the device pixel ratio to suit the screen's scaling.
    systemAccessSymbol_->setPixmap(panelSymbols::pixmap(QString::fromStdString(system.systemAccess.symbol), accessColour,
                                                        symbolSize, devicePixelRatioF()));
    systemAccessText_->setText(QString::fromStdString(system.systemAccess.text));
    panelColors::setTextColor(*systemAccessText_, accessColour);
    keepsAssistOpen_->showValue(system.keepsAssistOpen);
    // The recorder receives the shortcut even when it is about to be hidden, so it is up to date
    // once it is shown again.
    shortcutRecorder_->setShortcut(system.shortcut.shortcut);
    shortcutRecorder_->setVisible(system.shortcut.showsRecorder);
    shortcutPresets_->apply(system.shortcut.presetMenu);
    showProblem(*shortcutProblem_, system.shortcut.problem);

    insertsTranslation_->showValue(plan_.translation.insertsTranslation);
    targetLanguage_->apply(plan_.translation.languageMenu);
    provider_->apply(plan_.providerMenu);

    applyCoffeeThanks(plan_.showsCoffeeThanks);
    keepAtNormalWindowLevel(this);
}

void SettingsView::applyCoffeeThanks(bool shows) {
    // apply() runs on every model change, and the plan may still ask for the alert while it is
    // open; the second test prevents a duplicate. A plan that no longer asks for it does not close
    // an open alert.
    if (!shows || coffeeThanksAlert_) return;
    auto* alert = new CoffeeThanksAlert(this);
    // Closing deletes the dialog, which resets the QPointer to null, so a later request can open a
    // new alert.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // finished is emitted however the dialog is accepted or rejected, so the model learns of the
    // dismissal in either case.
    connect(alert, &QDialog::finished, model_.get(), &SettingsViewModel::dismissCoffeeThanks);
    coffeeThanksAlert_ = alert;
    // open() returns at once instead of waiting for an answer, which is why the dialog lives on
    // the heap. The pointer is set beforehand so that an update arriving during the opening
    // already finds the alert.
    alert->open();
}

}  // namespace mirvel
