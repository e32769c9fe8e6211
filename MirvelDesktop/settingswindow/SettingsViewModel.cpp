/*
 * Gathers the stored settings and the state of the desktop services into one SettingsFormPlan
 * value, and carries the form's actions back to them. Control runs in a loop: an action writes to
 * the store or a service, a signal from there or the action itself leads to changed, and a
 * listener can then read plan() anew. The model keeps little of its own: two view flags, the last
 * capture readiness and the provider it last followed. No signal reports capture readiness here,
 * so that value is only as fresh as the last readCaptureReadiness call.
 */
#include "settingswindow/SettingsViewModel.h"

#include "settings/ManagedLocalKinds.h"
#include "settingswindow/AppVersionInfo.h"

namespace mirvel {
namespace {

// Lists the choices in the order of their EnumNames table, so that table sets the menu order and a
// choice left out of it gets no entry. The table's own name goes unused; the text comes from the
// title function.
template <typename Choice, typename Title>
std::vector<SettingsMenuOption<Choice>> menuOptions(Title title) {
    std::vector<SettingsMenuOption<Choice>> options;
    for (const auto& [choice, name] : EnumNames<Choice>::cases) options.push_back({choice, std::string(title(choice))});
    return options;
}

}  // namespace

// Every readiness other than ready gives the same "Required" warning, so a new enum value lands
// there too.
SystemAccessPlan SystemAccessPlan::forReadiness(CaptureReadiness readiness) {
    if (readiness == CaptureReadiness::ready) return {"Allowed", "checkmark.circle.fill", Tone::granted};
    return {"Required", "exclamationmark.triangle.fill", Tone::warning};
}

// Idle and armed return an empty text, even when a shortcut is in force. The other outcomes add
// the shortcut that still answers: taken, with Super+Shift+L in force, gives "Taken by another
// program. Super+Shift+L still works."
std::string ShortcutControlPlan::problemText(const ShortcutArming& arming) {
    std::string text;
    switch (arming.outcome) {
    case ShortcutArming::Outcome::idle:
    case ShortcutArming::Outcome::armed: return text;
    case ShortcutArming::Outcome::taken: text = "Taken by another program."; break;
    case ShortcutArming::Outcome::unavailable: text = "Not available on this desktop."; break;
    }
    if (arming.inForce) text += " " + arming.inForce->displayText() + " still works.";
    return text;
}

// Members are initialised in the order the class declares them, so environment_ and localModels_
// must stay declared before providerEditor_, which is built from both. Each service is moved out
// of its own field, so the separate moves don't disturb one another. followedProvider_ starts at
// the stored provider, so a first llmChanged that leaves the provider alone starts no look-up.
SettingsViewModel::SettingsViewModel(AppEnvironment environment, SettingsWindowServices services, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      openAccessibilitySettings_(std::move(services.openAccessibilitySettings)),
      localModels_(std::move(services.localModels)),
      providerEditor_(std::make_unique<LLMProviderEditorModel>(environment_.settings, localModels_, environment_.desktop.scheduler,
                                                               std::move(services.catalog))),
      followedProvider_(environment_.settings->llm().selectedProvider) {
    MirvelSettingsStore* settings = environment_.settings.get();
    for (const auto signal : {&MirvelSettingsStore::shortcutChanged, &MirvelSettingsStore::llmChanged,
                              &MirvelSettingsStore::insertsReadingTranslationChanged,
                              &MirvelSettingsStore::readingTranslationTargetLanguageChanged,
                              &MirvelSettingsStore::keepsAssistOpenAfterFocusLossChanged}) {
        connect(settings, signal, this, &SettingsViewModel::changed);
    }
    for (const auto signal : {&StartupConfigurationController::launchAtLoginStatusChanged,
                              &StartupConfigurationController::errorMessageChanged}) {
        connect(environment_.startupConfiguration.get(), signal, this, &SettingsViewModel::changed);
    }
    connect(environment_.shortcutService.get(), &GlobalShortcutService::armingChanged, this, &SettingsViewModel::changed);
    // Keyed by the selected provider: a pick that lands on a managed model looks that model up.
    connect(settings, &MirvelSettingsStore::llmChanged, this, [this] {
        // The handler isn't told what changed, so it compares providers; otherwise an edit to
        // another LLM setting would look the model up again.
        const LLMProviderKind selected = environment_.settings->llm().selectedProvider;
        if (selected == followedProvider_) return;
        // Noted before the look-up, so that an llmChanged raised during it stops at the check
        // above.
        followedProvider_ = selected;
        refreshLocalModelForSelectedProvider();
    });
}

SettingsViewModel::~SettingsViewModel() = default;

void SettingsViewModel::viewDidAppear() {
    refreshSystemStatus();
    refreshLocalModelForSelectedProvider();
}

void SettingsViewModel::refreshLocalModelForSelectedProvider() {
    if (const auto model = managedLocalModel(environment_.settings->llm().selectedProvider)) localModels_.select(*model);
}

SettingsFormPlan SettingsViewModel::plan() const {
    const MirvelSettingsStore& settings = *environment_.settings;
    const LaunchAtLoginStatus& loginStatus = environment_.startupConfiguration->launchAtLoginStatus();
    // Read once, because the recorder, the menu's width and the menu's last argument must agree
    // within one plan.
    const bool recorder = showsShortcutRecorder();

    SettingsFormPlan plan;
    plan.header = {
        .name = "Mirvel",
        .versionLine = appVersionInfo().versionLine(),
        .canCheckForUpdates = environment_.softwareUpdateController->canCheckForUpdates(),
    };
    // The switch is on for the enabled status alone. While approval is pending it reads off, and
    // the button that opens the login items appears beside it.
    plan.system = {
        .launchAtLogin = {.showsOpenLoginItems = loginStatus.kind == LaunchAtLoginStatus::Kind::requiresApproval,
                          .isOn = loginStatus.kind == LaunchAtLoginStatus::Kind::enabled,
                          .problem = environment_.startupConfiguration->errorMessage().value_or("")},
        .systemAccess = SystemAccessPlan::forReadiness(captureReadiness_),
        .keepsAssistOpen = settings.keepsAssistOpenAfterFocusLoss(),
        .shortcut = {.showsRecorder = recorder,
                     .shortcut = settings.shortcut(),
                     .presetMenu = SettingsMenuPlan<ShortcutPresetChoice>::make(
                         recorder ? ShortcutControlPlan::narrowMenuWidth : settingsMenuWidth,
                         menuOptions<ShortcutPresetChoice>([](ShortcutPresetChoice choice) { return title(choice); }),
                         currentShortcutPreset(), !recorder),
                     .problem = ShortcutControlPlan::problemText(environment_.shortcutService->arming())},
    };
    plan.translation.insertsTranslation = settings.insertsReadingTranslation();
    plan.translation.languageMenu = SettingsMenuPlan<ReadingTranslationTargetLanguage>::make(
        settingsMenuWidth,
        menuOptions<ReadingTranslationTargetLanguage>([](ReadingTranslationTargetLanguage language) { return displayName(language); }),
        settings.readingTranslationTargetLanguage());
    // The menu keeps the stored language while insertion is off, so switching it on again brings
    // back the earlier choice.
    plan.translation.languageMenu.isEnabled = settings.insertsReadingTranslation();
    plan.providerMenu = SettingsMenuPlan<SettingsProviderChoice>::make(
        settingsMenuWidth, menuOptions<SettingsProviderChoice>([](SettingsProviderChoice choice) { return title(choice); }),
        currentProviderChoice());
    plan.showsCoffeeThanks = showsCoffeeThanks_;
    return plan;
}

bool SettingsViewModel::showsShortcutRecorder() const {
    return showsCustomShortcutEditor_ || !presetMatching(environment_.settings->shortcut());
}

// The open editor wins over the stored shortcut. With Super+Shift+L stored and "Custom" just
// picked, the result is custom although that shortcut still matches a preset; once the editor
// closes, the preset is named again.
ShortcutPresetChoice SettingsViewModel::currentShortcutPreset() const {
    if (showsCustomShortcutEditor_) return ShortcutPresetChoice::custom;
    return presetMatching(environment_.settings->shortcut()).value_or(ShortcutPresetChoice::custom);
}

SettingsProviderChoice SettingsViewModel::currentProviderChoice() const {
    return providerChoice(environment_.settings->llm().selectedProvider);
}

void SettingsViewModel::refreshSystemStatus() {
    environment_.startupConfiguration->refresh();
    readCaptureReadiness();
}

// Emits changed even if the status stays the same. Without it, a switch the user has just flipped
// could go on showing a state the system did not take up.
void SettingsViewModel::setLaunchAtLogin(bool enabled) {
    environment_.startupConfiguration->changeLaunchAtLogin(enabled);
    // The switch follows what the system now reports, which may not be what was asked for.
    emit changed();
}

void SettingsViewModel::openLoginItems() {
    environment_.startupConfiguration->openSystemSettings();
}

// The readiness is read straight after the request, which may be before the user has granted
// anything; a later refreshSystemStatus picks up such a grant.
void SettingsViewModel::requestSystemAccess() {
    environment_.contextCaptureService->requestCapturePermissions();
    // Calling an empty std::function throws, so a service left empty is skipped.
    if (openAccessibilitySettings_) openAccessibilitySettings_();
    readCaptureReadiness();
}

void SettingsViewModel::setKeepsAssistOpen(bool keepsOpen) {
    environment_.settings->setKeepsAssistOpenAfterFocusLoss(keepsOpen);
}

void SettingsViewModel::selectShortcutPreset(ShortcutPresetChoice choice) {
    const auto shortcut = presetShortcut(choice);
    if (!shortcut) {
        // The stored shortcut stays until one is recorded.
        setShowsCustomShortcutEditor(true);
        return;
    }
    // Stored before the editor closes: in the other order, changed would go out while the old
    // shortcut was still stored, and the form could briefly show it.
    storeShortcut(*shortcut);
    setShowsCustomShortcutEditor(false);
}

// A recorded shortcut that equals a preset closes the editor, and the menu names that preset. Any
// other keeps the recorder open.
void SettingsViewModel::applyRecordedShortcut(const ShortcutDescriptor& shortcut) {
    storeShortcut(shortcut);
    setShowsCustomShortcutEditor(!presetMatching(shortcut));
}

void SettingsViewModel::setInsertsTranslation(bool inserts) {
    environment_.settings->setInsertsReadingTranslation(inserts);
}

void SettingsViewModel::selectTargetLanguage(ReadingTranslationTargetLanguage language) {
    environment_.settings->setReadingTranslationTargetLanguage(language);
}

void SettingsViewModel::selectProviderChoice(SettingsProviderChoice choice) {
    // The provider kind is worked out inside the update, from the same settings it is written to,
    // since it can depend on them as well as on the choice.
    environment_.settings->updateLLM([choice](MirvelLLMSettings& llm) { llm.selectProvider(providerKind(choice, llm)); });
}

void SettingsViewModel::checkForUpdates() {
    // Asked again at the click, because the answer in the last plan may be out of date by then.
    if (environment_.softwareUpdateController->canCheckForUpdates()) environment_.softwareUpdateController->checkForUpdates();
}

void SettingsViewModel::showCoffeeThanks() {
    if (showsCoffeeThanks_) return;
    showsCoffeeThanks_ = true;
    emit changed();
}

void SettingsViewModel::dismissCoffeeThanks() {
    if (!showsCoffeeThanks_) return;
    showsCoffeeThanks_ = false;
    emit changed();
}

// Both the menu and the recorder come through here, so the store and the running service get the
// same shortcut. A plan read between the two calls can pair the new shortcut with the old arming;
// a following armingChanged makes the form read it again.
void SettingsViewModel::storeShortcut(const ShortcutDescriptor& shortcut) {
    environment_.settings->setShortcut(shortcut);
    environment_.shortcutService->update(shortcut);
}

// Emits only on a difference. The field starts at needsAccessibilityPermission, so a first reading
// of that value is silent, while a first reading of ready emits changed.
void SettingsViewModel::readCaptureReadiness() {
    const CaptureReadiness readiness = environment_.contextCaptureService->captureReadiness();
    if (readiness == captureReadiness_) return;
    captureReadiness_ = readiness;
    emit changed();
}

// Emits only when the flag flips, so callers can set it without checking it first.
void SettingsViewModel::setShowsCustomShortcutEditor(bool shows) {
    if (shows == showsCustomShortcutEditor_) return;
    showsCustomShortcutEditor_ = shows;
    emit changed();
}

}  // namespace mirvel
