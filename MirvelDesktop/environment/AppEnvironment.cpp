/*
 * Wires the application's services into one bundle, over the real session or with substitutes. For
 * the real one, liveSources checks the session bus and gathers the outside inputs, and live then
 * builds the settings, store, language-model client, engine and shortcut from them, in that order.
 * preview needs only a desktop and makes its own settings backend. Both take their engine and
 * capture service from the same two helpers, so those differ only in what is passed in.
 */
#include "environment/AppEnvironment.h"

#include "capture/AccessibilityContextCaptureService.h"
#include "core/Error.h"
#include "engine/PreviewLLMClient.h"
#include "environment/LiveSoftwareUpdateController.h"
#include "environment/NoopSoftwareUpdateController.h"
#include "platform/PreviewStartupLaunchService.h"
#include "platform/linux/DesktopAccessibilitySettings.h"
#include "platform/linux/XdgAutostartLaunchService.h"
#include "settings/DynamicConfiguredLLMClient.h"
#include "settings/LLMSettingsStorage.h"
#include "settings/PromptOptionsFromPreferences.h"
#include "shortcut/NoopGlobalShortcutService.h"
#include "shortcut/SystemGlobalShortcutService.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/MirvelPersistenceStack.h"
#include "store/NoopSyncCoordinator.h"
#include "store/PersistentScenarioCardRepository.h"
#include "store/SystemClock.h"

#include <QDBusConnection>
#include <QDBusError>

namespace mirvel {
namespace {

// The router, prompt factory and response parser are the same for both forms; only the source of
// the prompt options and the client vary.
MirvelAssistanceEngine makeEngine(MirvelAssistanceEngine::PromptOptionsProvider promptOptions, SharedLLMClient client) {
    return MirvelAssistanceEngine(ContextRouter{}, AssistancePromptFactory{}, AssistanceResponseParser{},
                                  std::move(promptOptions), std::move(client));
}

// capturePlatform() passes the desktop's objects themselves, not their shared pointers, so this
// call does not extend their lives: the desktop in the bundle must outlive the service.
std::shared_ptr<const ContextCaptureService> makeCaptureService(const DesktopServices& desktop) {
    return std::make_shared<AccessibilityContextCaptureService>(desktop.capturePlatform());
}

}  // namespace

AppEnvironment::LiveSources AppEnvironment::liveSources(DesktopServices desktop) {
    // Comes first, so that a missing bus is reported before the process environment is taken.
    if (!QDBusConnection::sessionBus().isConnected()) {
        throw PlatformError("Mirvel could not reach the D-Bus session bus (" +
                            QDBusConnection::sessionBus().lastError().message().toStdString() + ").");
    }
    return {
        .desktop = std::move(desktop),
        .settingsBackend = SettingsBackend::live(),
        .processEnvironment = takeProcessEnvironment(),
        .storeFile = MirvelPersistenceStack::defaultStoreFile(),
        .startupLaunchService = std::make_shared<XdgAutostartLaunchService>(XdgAutostartLaunchService::forThisProgram()),
    };
}

AppEnvironment AppEnvironment::live(LiveSources sources) {
    // A reference into the by-value parameter, valid until live returns.
    const DesktopServices& desktop = sources.desktop;
    // Made before the client and the shortcut service, which take refusedAPIKeys() and shortcut()
    // from it.
    auto settings = std::make_shared<MirvelSettingsStore>(sources.settingsBackend.preferences,
                                                          sources.settingsBackend.credentials,
                                                          sources.processEnvironment, true, *desktop.log);
    // The repository's context and the bundle share this one container, so it is moved only in the
    // return below, after the context has been made.
    auto modelContainer = MirvelPersistenceStack::makeContainer(sources.storeFile);
    auto repository = std::make_shared<PersistentScenarioCardRepository>(ModelContext(modelContainer));

    // The loader reads the same preferences and credentials as the settings store, so a changed
    // setting reaches the client without a new engine.
    auto client = std::make_shared<DynamicConfiguredLLMClient>(
        storedLLMSettingsLoader(sources.settingsBackend.preferences, sources.settingsBackend.credentials,
                                settings->refusedAPIKeys()));
    auto engine = makeEngine(promptOptionsProvider(sources.settingsBackend.preferences), std::move(client));

    auto shortcutService = SystemGlobalShortcutService::create(
        settings->shortcut(),
        {*desktop.hotKeys, *desktop.eventMonitors, *desktop.accessibilityTrust, *desktop.scheduler, *desktop.log});

    // The desktop is copied, not moved: the initializers run in order, and makeCaptureService
    // further down still reads it.
    return {
        .desktop = desktop,
        .settings = std::move(settings),
        .modelContainer = std::move(modelContainer),
        .repository = std::move(repository),
        .syncCoordinator = std::make_shared<NoopSyncCoordinator>(),
        .assistEngine = std::move(engine),
        .contextCaptureService = makeCaptureService(desktop),
        .shortcutService = std::move(shortcutService),
        .startupConfiguration = std::make_shared<StartupConfigurationController>(std::move(sources.startupLaunchService)),
        .softwareUpdateController = std::make_shared<LiveSoftwareUpdateController>(),
        .clock = std::make_shared<SystemClock>(),
    };
}

AppEnvironment AppEnvironment::preview(DesktopServices desktop) {
    const SettingsBackend backend = SettingsBackend::preview();
    auto settings = std::make_shared<MirvelSettingsStore>(backend.preferences, backend.credentials,
                                                          EnvironmentVariables{}, false, *desktop.log);
    auto shortcutService = std::make_shared<NoopGlobalShortcutService>(settings->shortcut());
    // Default prompt options and the preview client, so nothing saved in the settings reaches the
    // engine.
    auto engine = makeEngine([] { return AssistancePromptOptions{}; },
                             std::make_shared<PreviewLLMClient>(PreviewLLMClient::kDefaultChunkCharacterCount,
                                                                PreviewLLMClient::kDefaultDelayNanoseconds));
    // Must come before the return: its first initializer moves desktop away, and capturePlatform()
    // would then dereference empty pointers.
    auto captureService = makeCaptureService(desktop);
    // The in-memory container only fills its field: the repository here is not built on it and
    // starts with no cards and no review states.
    return {
        .desktop = std::move(desktop),
        .settings = std::move(settings),
        .modelContainer = MirvelPersistenceStack::makeInMemoryContainer(),
        .repository = std::make_shared<InMemoryScenarioCardRepository>(std::vector<ScenarioCard>{},
                                                                      std::map<Uuid, ReviewState>{}),
        .syncCoordinator = std::make_shared<NoopSyncCoordinator>(),
        .assistEngine = std::move(engine),
        .contextCaptureService = std::move(captureService),
        .shortcutService = std::move(shortcutService),
        .startupConfiguration = std::make_shared<StartupConfigurationController>(
            std::make_shared<PreviewStartupLaunchService>(LaunchAtLoginStatus::disabled())),
        .softwareUpdateController = std::make_shared<NoopSoftwareUpdateController>(),
        .clock = std::make_shared<SystemClock>(),
    };
}

void openAccessibilitySettings() { launchAccessibilitySettings(); }

}  // namespace mirvel
