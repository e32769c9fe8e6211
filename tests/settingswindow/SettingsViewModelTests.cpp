/*
 * Drives the settings model through its public calls and checks the results in three places: the
 * plan it hands to the view, the preferences written, and the simulated system services. A test
 * usually sets up a simulated service, makes a call on the model and then reads a fresh plan.
 * System states such as the permission and the login item need a refresh after they change outside
 * the model, while the update check is read anew with each plan. Models made from the same fixture
 * share its settings and services, which lets a second model stand for another open view.
 */
#include "settings/PreferenceKeys.h"
#include "settingswindow/AppVersionInfo.h"
#include "settingswindow/SettingsViewModel.h"
#include "settingswindow/SettingsWindowFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::SettingsWindowFixture;
using Registration = SimulatedHotKeyRegistrar::Registration;

// The order is part of the expectation, because the tests name presets by index: 0 for
// Super+Shift+L, 1 for Alt+Ctrl+Space, 2 for the double tap and 3 for Custom.
std::vector<SettingsMenuOption<ShortcutPresetChoice>> presetOptions() {
    return {{ShortcutPresetChoice::commandShiftL, "Super+Shift+L"},
            {ShortcutPresetChoice::controlOptionSpace, "Alt+Ctrl+Space"},
            {ShortcutPresetChoice::doubleTapOption, "Double-tap Alt"},
            {ShortcutPresetChoice::custom, "Custom"}};
}

// Flags are written in hexadecimal here but stored in decimal: 0x120000 is 1048576 + 131072 =
// 1179648, the number found in the stored JSON.
ShortcutDescriptor hotKey(std::uint32_t keyCode, std::uint64_t flags) {
    return {.kind = ShortcutDescriptorKind::hotKey, .keyCode = keyCode, .modifierFlagsRawValue = flags};
}

// The fixture has the same name as the class under test. Inside the tests the plain name means the
// fixture, so the model's type has to be written as mirvel::SettingsViewModel.
class SettingsViewModel : public ::testing::Test, protected SettingsWindowFixture {
protected:
    SettingsFormPlan plan() const { return model->plan(); }
    const std::vector<Registration>& armedHotKeys() const { return simulated->hotKeys.registrations(); }

    // Built after the base fixture, whose services it needs, and before the test body runs.
    // Whatever a test changes in a simulated system service is therefore news to this model until
    // it refreshes.
    std::unique_ptr<mirvel::SettingsViewModel> model = makeModel();
};

TEST_F(SettingsViewModel, AFreshInstallationShowsTheDefaults) {
    updates->canCheck = false;
    simulated->desktop.trust.trusted = false;
    // The model already exists, so it has to be told to read the withdrawn permission again before
    // the plan can say "Required".
    model->refreshSystemStatus();

    // The plan is compared as a whole, so a field not named here must keep its default value. A
    // new field with another value on a fresh installation makes this test fail until it is added.
    SettingsFormPlan expected;
    expected.header = {.name = "Mirvel", .versionLine = appVersionInfo().versionLine(), .canCheckForUpdates = false};
    expected.system = {
        .launchAtLogin = {.showsOpenLoginItems = false, .isOn = false},
        .systemAccess = {"Required", "exclamationmark.triangle.fill", SystemAccessPlan::Tone::warning},
        .keepsAssistOpen = false,
        .shortcut = {.showsRecorder = false,
                     .shortcut = ShortcutDescriptor::defaultShortcut(),
                     .presetMenu = {.width = 188, .options = presetOptions(), .selectedIndex = 2, .showsSelectionTitle = true}},
    };
    expected.translation = {
        .insertsTranslation = false,
        .languageMenu = {.width = 188,
                         .options = {{ReadingTranslationTargetLanguage::chineseSimplified, "Chinese (Simplified)"},
                                     {ReadingTranslationTargetLanguage::chineseTraditional, "Chinese (Traditional)"},
                                     {ReadingTranslationTargetLanguage::japanese, "Japanese"},
                                     {ReadingTranslationTargetLanguage::korean, "Korean"},
                                     {ReadingTranslationTargetLanguage::spanish, "Spanish"},
                                     {ReadingTranslationTargetLanguage::french, "French"},
                                     {ReadingTranslationTargetLanguage::german, "German"}},
                         .selectedIndex = 0,
                         .isEnabled = false},
    };
    expected.providerMenu = {.width = 188,
                             .options = {{SettingsProviderChoice::preview, "Preview"},
                                         {SettingsProviderChoice::openAI, "OpenAI"},
                                         {SettingsProviderChoice::gemini, "Gemini"},
                                         {SettingsProviderChoice::localModel, "Local Model"},
                                         {SettingsProviderChoice::customAPI, "Custom API"}},
                             .selectedIndex = 0};
    EXPECT_EQ(plan(), expected);
}

TEST_F(SettingsViewModel, APresetIsStoredThenArmedOnTheRunningService) {
    model->selectShortcutPreset(ShortcutPresetChoice::commandShiftL);
    // Compared as exact text, so the order of the keys and the absence of spaces count too.
    EXPECT_EQ(storedData(preferenceKeys::shortcut), R"({"keyCode":37,"kind":"hotKey","modifierFlagsRawValue":1179648})");
    EXPECT_EQ(environment.shortcutService->shortcut(), hotKey(37, 0x120000));
    // Comparing the whole list also proves that nothing else is armed. After the next pick the
    // same check shows that the earlier combination was released, not just joined by a second one.
    EXPECT_EQ(armedHotKeys(), (std::vector{Registration{37, 0x120000, SystemGlobalShortcutService::hotKeyID}}));
    EXPECT_EQ(plan().system.shortcut.presetMenu.selectedIndex, 0u);

    model->selectShortcutPreset(ShortcutPresetChoice::controlOptionSpace);
    EXPECT_EQ(armedHotKeys(), (std::vector{Registration{49, 0xC0000, SystemGlobalShortcutService::hotKeyID}}));

    model->selectShortcutPreset(ShortcutPresetChoice::doubleTapOption);
    EXPECT_EQ(settings().shortcut(), ShortcutDescriptor::defaultShortcut());
    // A double tap needs no registered combination. It is recognised through event monitors
    // instead, so the registrations must be gone once it is chosen.
    EXPECT_TRUE(armedHotKeys().empty());
    EXPECT_EQ(simulated->eventMonitors.monitors().size(), 2u) << "the double tap is watched for at once";
}

TEST_F(SettingsViewModel, AShortcutThatCannotBeArmedSaysSoInItsRowAndTheOneBeforeStillWorks) {
    QSignalSpy changes(model.get(), &mirvel::SettingsViewModel::changed);
    // The refusal must be in place before the pick, because arming is attempted during that call.
    // Storing does not depend on its outcome: the row shows the new choice while the double tap
    // goes on working.
    simulated->hotKeys.registerStatus = HotKeyRegistrar::takenStatus;
    model->selectShortcutPreset(ShortcutPresetChoice::controlOptionSpace);
    EXPECT_EQ(settings().shortcut(), hotKey(49, 0xC0000)) << "the choice is kept";
    EXPECT_EQ(plan().system.shortcut.presetMenu.selectedIndex, 1u);
    EXPECT_EQ(plan().system.shortcut.problem, "Taken by another program. Double-tap Alt still works.");
    EXPECT_EQ(simulated->eventMonitors.monitors().size(), 2u);

    // The other program lets the combination go while the service still tries it.
    const int changesBefore = changes.count();
    simulated->hotKeys.registerStatus = 0;
    // Advances the simulated scheduler by one retry interval, so the second attempt happens at
    // once and without real waiting. The count taken before it separates the signal for this
    // arming from those of the pick.
    simulated->desktop.scheduler.advance(SystemGlobalShortcutService::hotKeyRetryInterval);
    EXPECT_GT(changes.count(), changesBefore) << "the view hears of the arming";
    EXPECT_EQ(plan().system.shortcut.problem, "");

    // A status other than the taken one leads to different wording. The fallback named is now
    // Alt+Ctrl+Space rather than the double tap, because the retry above succeeded and made it the
    // last working shortcut.
    simulated->hotKeys.registerStatus = -1;
    model->selectShortcutPreset(ShortcutPresetChoice::commandShiftL);
    EXPECT_EQ(plan().system.shortcut.problem, "Not available on this desktop. Alt+Ctrl+Space still works.");
}

TEST_F(SettingsViewModel, EveryPickIsStoredBeforeTheServiceHearsOfItEvenWhenNothingChanged) {
    QSignalSpy shortcutChanges(&settings(), &MirvelSettingsStore::shortcutChanged);
    const ShortcutDescriptor doubleTapOption = ShortcutDescriptor::defaultShortcut();
    // Picks the value already stored, so the store has nothing to announce. The service must still
    // be told, which makes a repeated pick a way to arm the same shortcut again.
    model->selectShortcutPreset(ShortcutPresetChoice::doubleTapOption);
    EXPECT_EQ(shortcutChanges.count(), 0);
    model->applyRecordedShortcut(hotKey(40, 0xC0000));
    // Both picks appear in order, and both values of each entry are the new shortcut. Had the
    // service been called before the store was written, the second entry would still hold the
    // double tap in one of them.
    EXPECT_EQ(shortcutService->updates, (std::vector<testing::ObservedShortcutService::Update>{
                                            {doubleTapOption, doubleTapOption}, {hotKey(40, 0xC0000), hotKey(40, 0xC0000)}}));
}

TEST_F(SettingsViewModel, CustomShowsTheRecorderAndANarrowMenuWithoutChangingTheShortcut) {
    // Choosing Custom changes only what this model shows. The stored shortcut stays until
    // something is recorded, so the recorder opens on the current one.
    model->selectShortcutPreset(ShortcutPresetChoice::custom);
    const ShortcutControlPlan shortcut = plan().system.shortcut;
    EXPECT_TRUE(shortcut.showsRecorder);
    EXPECT_EQ(shortcut.shortcut, ShortcutDescriptor::defaultShortcut());
    // The menu shrinks from 188 to 34 and drops its title, since the recorder beside it already
    // shows the shortcut.
    EXPECT_EQ(shortcut.presetMenu.width, 34);
    EXPECT_FALSE(shortcut.presetMenu.showsSelectionTitle);
    EXPECT_EQ(shortcut.presetMenu.selectedIndex, 3u);
    EXPECT_EQ(settings().shortcut(), ShortcutDescriptor::defaultShortcut());

    model->selectShortcutPreset(ShortcutPresetChoice::doubleTapOption);
    EXPECT_FALSE(plan().system.shortcut.showsRecorder) << "picking a preset hides the recorder";
}

TEST_F(SettingsViewModel, ARecordedShortcutIsStoredAndArmedAndKeepsTheRecorderUnlessItIsAPreset) {
    model->selectShortcutPreset(ShortcutPresetChoice::custom);
    const ShortcutDescriptor controlOptionK = hotKey(40, 0xC0000);
    // Key 40 with these flags matches no preset, so the menu stays on Custom at index 3 and the
    // recorder remains open.
    model->applyRecordedShortcut(controlOptionK);
    EXPECT_EQ(settings().shortcut(), controlOptionK);
    EXPECT_EQ(armedHotKeys(), (std::vector{Registration{40, 0xC0000, SystemGlobalShortcutService::hotKeyID}}));
    EXPECT_TRUE(plan().system.shortcut.showsRecorder);
    EXPECT_EQ(plan().system.shortcut.presetMenu.selectedIndex, 3u);

    // A later settings view shows the recorder again: the stored shortcut is no preset.
    EXPECT_TRUE(makeModel()->plan().system.shortcut.showsRecorder);

    // The same flags with key 49 equal the second preset. A recording is matched against the
    // presets by value, so the menu moves to index 1 and the recorder closes, just as if the
    // preset had been picked.
    model->applyRecordedShortcut(hotKey(49, 0xC0000));
    EXPECT_FALSE(plan().system.shortcut.showsRecorder);
    EXPECT_EQ(plan().system.shortcut.presetMenu.selectedIndex, 1u) << "Alt+Ctrl+Space";
}

TEST_F(SettingsViewModel, TheTranslationSwitchEnablesTheLanguageAndBothAreStored) {
    QSignalSpy languageChanges(&settings(), &MirvelSettingsStore::readingTranslationTargetLanguageChanged);
    model->setInsertsTranslation(true);
    EXPECT_EQ(writtenPreferences().boolean(preferenceKeys::insertsReadingTranslation), true);
    EXPECT_TRUE(plan().translation.insertsTranslation);
    EXPECT_TRUE(plan().translation.languageMenu.isEnabled);

    model->selectTargetLanguage(ReadingTranslationTargetLanguage::japanese);
    EXPECT_EQ(writtenPreferences().text(preferenceKeys::readingTranslationTargetLanguage), "japanese");
    // Repeats the same language, and the signal count of one shows that an unchanged value is not
    // announced again.
    model->selectTargetLanguage(ReadingTranslationTargetLanguage::japanese);
    EXPECT_EQ(languageChanges.count(), 1);

    model->setInsertsTranslation(false);
    EXPECT_FALSE(plan().translation.languageMenu.isEnabled);
    EXPECT_EQ(plan().translation.languageMenu.selectedIndex, 2u) << "the language stays chosen while off";
}

TEST_F(SettingsViewModel, TheLoginItemRowFollowsTheSystemWhateverWasAsked) {
    // Pending approval counts as off in the plan, with the button to the system's list offered
    // beside the switch.
    loginItem->systemStatus = LaunchAtLoginStatus::requiresApproval();
    model->refreshSystemStatus();
    EXPECT_EQ(plan().system.launchAtLogin, (LaunchAtLoginPlan{.showsOpenLoginItems = true, .isOn = false}));
    model->openLoginItems();
    EXPECT_EQ(loginItem->openedSettings, 1);

    // Switching on while approval is pending opens the system's list instead, and stays off.
    QSignalSpy changes(model.get(), &mirvel::SettingsViewModel::changed);
    model->setLaunchAtLogin(true);
    // One opening came from the explicit call above and the second from the switch.
    EXPECT_EQ(loginItem->openedSettings, 2);
    EXPECT_EQ(plan().system.launchAtLogin.isOn, false);
    EXPECT_GE(changes.count(), 1) << "the switch the user flipped is put back";

    // Approved in the system's settings: shown on at the next refresh.
    loginItem->systemStatus = LaunchAtLoginStatus::enabled();
    model->refreshSystemStatus();
    EXPECT_EQ(plan().system.launchAtLogin, (LaunchAtLoginPlan{.showsOpenLoginItems = false, .isOn = true}));

    model->setLaunchAtLogin(false);
    // Only the two uses of the switch reached the login item as requests. Reading its status or
    // opening its settings must not add one.
    EXPECT_EQ(loginItem->requests, (std::vector{true, false}));
    EXPECT_EQ(plan().system.launchAtLogin.isOn, false);
}

TEST_F(SettingsViewModel, AFailingLoginItemKeepsTheSystemsStatusAndItsErrorUntilAChangeSucceeds) {
    loginItem->systemStatus = LaunchAtLoginStatus::unavailable("Mirvel could not find its login item registration.");
    loginItem->failure = "The autostart folder is not writable.";
    // An unavailable status by itself shows no problem in the row. Text appears there only after a
    // change has been tried and has failed.
    model->refreshSystemStatus();
    EXPECT_EQ(plan().system.launchAtLogin, (LaunchAtLoginPlan{.showsOpenLoginItems = false, .isOn = false}));

    // Another settings view on screen at the same time.
    const auto otherView = makeModel();
    QSignalSpy otherViewChanges(otherView.get(), &mirvel::SettingsViewModel::changed);
    model->setLaunchAtLogin(true);
    EXPECT_EQ(environment.startupConfiguration->errorMessage(), "The autostart folder is not writable.");
    EXPECT_EQ(plan().system.launchAtLogin,
              (LaunchAtLoginPlan{.showsOpenLoginItems = false, .isOn = false, .problem = "The autostart folder is not writable."}))
        << "the row says why";
    // The other model was not called, yet it hears of the failure exactly once, because the error
    // is kept in the startup configuration that both share. Its plan then matches without a
    // refresh of its own.
    EXPECT_EQ(otherViewChanges.count(), 1);
    EXPECT_EQ(otherView->plan().system.launchAtLogin, plan().system.launchAtLogin);

    // Clearing the simulated failure changes nothing by itself. It is the next successful change
    // that removes the error.
    loginItem->failure.reset();
    model->setLaunchAtLogin(true);
    EXPECT_EQ(environment.startupConfiguration->errorMessage(), std::nullopt);
    EXPECT_EQ(plan().system.launchAtLogin, (LaunchAtLoginPlan{.showsOpenLoginItems = false, .isOn = true}));
}

TEST_F(SettingsViewModel, SystemAccessPromptsOpensTheSettingsAndReadsThePermissionAgain) {
    simulated->desktop.trust.trusted = false;
    model->refreshSystemStatus();
    EXPECT_EQ(plan().system.systemAccess.text, "Required");

    // The simulated prompt grants the permission at once, so the plan can show "Allowed" after the
    // request without a separate refresh.
    simulated->desktop.trust.promptGrantsTrust = true;
    model->requestSystemAccess();
    EXPECT_EQ(simulated->desktop.trust.promptCount, 1);
    // The settings open along with the prompt, not instead of it.
    EXPECT_EQ(accessibilitySettingsOpened, 1);
    EXPECT_EQ(plan().system.systemAccess, (SystemAccessPlan{"Allowed", "checkmark.circle.fill", SystemAccessPlan::Tone::granted}));

    // Already granted: no prompt, the settings still open.
    model->requestSystemAccess();
    EXPECT_EQ(simulated->desktop.trust.promptCount, 1);
    EXPECT_EQ(accessibilitySettingsOpened, 2);
    EXPECT_EQ(plan().system.systemAccess.text, "Allowed");
}

TEST_F(SettingsViewModel, KeepAssistOpenIsWrittenThrough) {
    // The value is read back both from the written preferences and from the plan, so neither a
    // change on screen alone nor a write alone would pass.
    model->setKeepsAssistOpen(true);
    EXPECT_EQ(writtenPreferences().boolean(preferenceKeys::keepsAssistOpenAfterFocusLoss), true);
    EXPECT_TRUE(plan().system.keepsAssistOpen);
}

TEST_F(SettingsViewModel, ProviderEntriesReturnToTheGroupsLastKindAndEveryPickIsWritten) {
    // Visits the local model first and the custom API second. Each group has to remember its own
    // last kind, so that picking its entry later returns to that kind and not to a default of the
    // group.
    settings().updateLLM([](MirvelLLMSettings& llm) {
        llm.selectProvider(LLMProviderKind::qwen35_2BLocal);
        llm.selectProvider(LLMProviderKind::local);
    });
    EXPECT_EQ(model->currentProviderChoice(), SettingsProviderChoice::customAPI);

    // Attached after the setup above, so that the preparation is not counted among the picks.
    QSignalSpy llmChanges(&settings(), &MirvelSettingsStore::llmChanged);
    model->selectProviderChoice(SettingsProviderChoice::localModel);
    EXPECT_EQ(settings().llm().selectedProvider, LLMProviderKind::qwen35_2BLocal);
    // Searches the stored JSON text for the kind, which proves that the pick was written and not
    // merely held in memory.
    EXPECT_NE(storedData(preferenceKeys::llmSettings)->find(R"("selectedProvider":"qwen35_2BLocal")"), std::string::npos);
    EXPECT_EQ(plan().providerMenu.selectedIndex, 3u);

    model->selectProviderChoice(SettingsProviderChoice::localModel);
    EXPECT_EQ(llmChanges.count(), 2) << "a pick that changes nothing still writes and notifies";

    model->selectProviderChoice(SettingsProviderChoice::customAPI);
    EXPECT_EQ(settings().llm().selectedProvider, LLMProviderKind::local);
}

TEST_F(SettingsViewModel, TheUpdateCheckRunsOnlyWhenOneIsPossible) {
    // No refresh follows this change: the plan and the check itself both ask the updater each
    // time. The model has to guard the call as well, since it can be made without the button.
    updates->canCheck = false;
    EXPECT_FALSE(plan().header.canCheckForUpdates);
    model->checkForUpdates();
    EXPECT_EQ(updates->checks, 0);
    updates->canCheck = true;
    EXPECT_TRUE(plan().header.canCheckForUpdates);
    model->checkForUpdates();
    EXPECT_EQ(updates->checks, 1);
}

TEST_F(SettingsViewModel, TheCoffeeLinkShowsTheThanksUntilDismissed) {
    // The thanks are a state of the model, raised by one call and lowered by the other, and the
    // view learns from the plan whether to show them.
    model->showCoffeeThanks();
    EXPECT_TRUE(plan().showsCoffeeThanks);
    model->dismissCoffeeThanks();
    EXPECT_FALSE(plan().showsCoffeeThanks);
}

}  // namespace
}  // namespace mirvel
