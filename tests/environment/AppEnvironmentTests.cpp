/*
 * Checks the two ways the application's services are wired together. live builds them from the
 * sources it is given, here a simulated desktop, in-memory settings and a card file in a temporary
 * folder, so cards outlast one environment. preview keeps settings and cards in memory, separate
 * for each environment, and answers without asking the selected provider. The tests act through
 * one environment, then look at a second one or at the shared preferences to see what was kept.
 */
#include "environment/AppEnvironment.h"

#include "environment/SimulatedDesktopServices.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InMemoryPreferencesStore.h"
#include "platform/PreviewStartupLaunchService.h"
#include "settings/PreferenceKeys.h"
#include "shortcut/NoopGlobalShortcutService.h"
#include "shortcut/SystemGlobalShortcutService.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::SimulatedDesktopServices;

// Fields not named here keep their defaults. createdAt is the current time, and the later equality
// check needs it to survive the trip through the file unchanged.
ScenarioCard sampleCard() {
    return ScenarioCard{
        .id = Uuid::random(),
        .headlinePhrase = "circle back",
        .explanation = "Return to a topic later.",
        .usageNote = "Meetings.",
        .toneRegisterNote = "Informal.",
        .examples = {"Let's circle back tomorrow."},
        .sourceText = "We will circle back.",
        .createdAt = Instant::now(),
    };
}

class LiveEnvironment : public ::testing::Test {
protected:
    // Each call shares the fixture's preferences but makes a new credential store, so a second
    // environment sees the first one's settings and not its stored credentials.
    AppEnvironment::LiveSources sources(std::filesystem::path storeFile) const {
        return {
            .desktop = SimulatedDesktopServices::make(std::make_shared<SimulatedDesktopServices>()),
            .settingsBackend = {preferences_, std::make_shared<InMemoryCredentialStore>()},
            .processEnvironment = {{"MIRVEL_API_KEY", "sk-test-environment"}, {"MIRVEL_MODEL", "gpt-test"}},
            .storeFile = std::move(storeFile),
            .startupLaunchService = std::make_shared<PreviewStartupLaunchService>(LaunchAtLoginStatus::enabled()),
        };
    }
    std::filesystem::path storeFile() const { return std::filesystem::path(folder_.path().toStdString()) / "cards.sqlite"; }

    // QTemporaryDir deletes the folder when the fixture is destroyed, so a test starts with no
    // card file.
    QTemporaryDir folder_;
    std::shared_ptr<InMemoryPreferencesStore> preferences_ = std::make_shared<InMemoryPreferencesStore>();
};

TEST_F(LiveEnvironment, SeedsTheSettingsKeepsCardsOnDiskAndUsesTheDesktopsServices) {
    const ScenarioCard card = sampleCard();
    {
        const AppEnvironment environment = AppEnvironment::live(sources(storeFile()));
        EXPECT_EQ(environment.settings->llm().selectedProvider, LLMProviderKind::openAI);
        EXPECT_NE(std::dynamic_pointer_cast<SystemGlobalShortcutService>(environment.shortcutService), nullptr);
        EXPECT_EQ(environment.startupConfiguration->launchAtLoginStatus(), LaunchAtLoginStatus::enabled());
        EXPECT_FALSE(environment.softwareUpdateController->canCheckForUpdates());
        EXPECT_EQ(environment.syncCoordinator->currentStatus(), SyncStatus::ready());
        environment.repository->save(card);
    }
    // The first environment is gone by now, so the card can only have come from the file.
    const AppEnvironment again = AppEnvironment::live(sources(storeFile()));
    EXPECT_EQ(again.repository->fetchCards(), std::vector<ScenarioCard>{card});
}

TEST_F(LiveEnvironment, FailsWithTheStoresErrorWhenItCannotBeOpenedKeepingWhatTheSettingsWrote) {
    // An ordinary file takes the place of the parent folder, so the path below it can be neither
    // opened nor created.
    QFile blocker(folder_.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto unopenable = std::filesystem::path(blocker.fileName().toStdString()) / "cards.sqlite";

    EXPECT_THROW(AppEnvironment::live(sources(unopenable)), Error);
    // Both keys hold data although live threw, which shows that the settings are written before
    // the store is opened.
    EXPECT_TRUE(preferences_->data(preferenceKeys::shortcut).has_value());
    EXPECT_TRUE(preferences_->data(preferenceKeys::llmSettings).has_value());
}

TEST(PreviewEnvironment, KeepsNothingAndAnswersWithThePreviewClientWhateverTheSettingsSay) {
    const auto desktop = SimulatedDesktopServices::make(std::make_shared<SimulatedDesktopServices>());
    const AppEnvironment first = AppEnvironment::preview(desktop);
    const AppEnvironment second = AppEnvironment::preview(desktop);

    const auto suiteName = [](const AppEnvironment& environment) {
        // The reference cast throws std::bad_cast if the store is of another type, which fails the
        // test at once.
        return dynamic_cast<const InMemoryPreferencesStore&>(*environment.settings->userDefaults()).suiteName();
    };
    EXPECT_TRUE(suiteName(first).starts_with("MirvelPreview-"));
    EXPECT_NE(suiteName(first), suiteName(second));
    first.settings->setInsertsReadingTranslation(true);
    EXPECT_FALSE(second.settings->insertsReadingTranslation());

    // A provider without a key would fail live; the preview engine never asks it.
    first.settings->updateLLM([](MirvelLLMSettings& settings) { settings.selectProvider(LLMProviderKind::openAI); });
    const auto outcome = first.assistEngine.assist(SelectionContext::previewWriting(Instant::now()));
    EXPECT_EQ(outcome.request.effectiveMode, InteractionMode::writing);

    EXPECT_NE(std::dynamic_pointer_cast<NoopGlobalShortcutService>(first.shortcutService), nullptr);
    EXPECT_FALSE(first.softwareUpdateController->canCheckForUpdates());
    // Asking for launch at login leaves the status disabled in preview.
    first.startupConfiguration->changeLaunchAtLogin(true);
    EXPECT_EQ(first.startupConfiguration->launchAtLoginStatus(), LaunchAtLoginStatus::disabled());
    first.repository->save(sampleCard());
    // Both environments are alive here, so an empty second repository shows that they share no
    // card store.
    EXPECT_TRUE(second.repository->fetchCards().empty());
    EXPECT_TRUE(first.modelContainer->configuration().isStoredInMemoryOnly);
}

}  // namespace
}  // namespace mirvel
