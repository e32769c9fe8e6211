#pragma once

#include "capture/ContextCaptureService.h"
#include "engine/MirvelAssistanceEngine.h"
#include "environment/DesktopServices.h"
#include "environment/SoftwareUpdateChecking.h"
#include "environment/StartupConfigurationController.h"
#include "platform/StartupLaunchServicing.h"
#include "settings/LLMSettingsSeeding.h"
#include "settings/MirvelSettingsStore.h"
#include "settings/SettingsBackend.h"
#include "shortcut/GlobalShortcutService.h"
#include "store/MirvelClock.h"
#include "store/ModelContainer.h"
#include "store/ScenarioCardRepository.h"
#include "store/SyncCoordinator.h"

#include <filesystem>
#include <memory>

namespace mirvel {

// The one dependency bundle of the application, handed to every window controller and root
// view. Copying it shares the services; it never duplicates them. Built once per process on
// the main thread, live or preview, and never rebuilt.
struct AppEnvironment {
    // First, so that it goes last: the services below hold on to the desktop's objects.
    DesktopServices desktop;
    std::shared_ptr<MirvelSettingsStore> settings;
    std::shared_ptr<ModelContainer> modelContainer;
    std::shared_ptr<ScenarioCardRepository> repository;
    std::shared_ptr<SyncCoordinator> syncCoordinator;
    MirvelAssistanceEngine assistEngine;
    std::shared_ptr<const ContextCaptureService> contextCaptureService;
    std::shared_ptr<GlobalShortcutService> shortcutService;
    std::shared_ptr<StartupConfigurationController> startupConfiguration;
    std::shared_ptr<SoftwareUpdateChecking> softwareUpdateController;
    std::shared_ptr<const MirvelClock> clock;

    // What the live form is built from.
    struct LiveSources {
        DesktopServices desktop;
        SettingsBackend settingsBackend;
        // Seeds the language-model settings on the first run.
        EnvironmentVariables processEnvironment;
        std::filesystem::path storeFile;
        std::shared_ptr<StartupLaunchServicing> startupLaunchService;
    };

    // The session's own: the standard preferences and the Secret Service, this process's
    // variables, the card store under $XDG_DATA_HOME and the autostart entry. Throws
    // PlatformError when there is no D-Bus session bus (the keyring and the running copies
    // need one) or the store's folder cannot be made.
    static LiveSources liveSources(DesktopServices desktop);

    // The real services: the settings seeded from the environment, the card store on disk, the
    // configured language-model client read anew at every request, the desktop's shortcut.
    // Throws the store's error when it cannot be opened; what the settings wrote stays written.
    static AppEnvironment live(LiveSources sources);

    // The same shape with substitutes, which never fails: a throw-away settings suite, cards in
    // memory, the preview language-model client whatever the settings say, a shortcut service
    // that never fires, a login item that stays off and no update check. Capture stays live on
    // the given desktop.
    static AppEnvironment preview(DesktopServices desktop);
};

// Opens the desktop's accessibility settings, where assistive technologies are turned on.
void openAccessibilitySettings();

}  // namespace mirvel
