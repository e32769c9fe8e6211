#pragma once

#include "environment/AppEnvironment.h"
#include "platform/InstanceBus.h"
#include "runtime/MainTask.h"
#include "settings/LLMSettingsSeeding.h"
#include "shell/MirvelAccessoryCoordinator.h"
#include "shell/MirvelAppInstanceController.h"
#include "shell/ShellWindows.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The process shell's controller, one per process, on the main thread. It owns the environment
// for the life of the process, runs the launch sequence, answers the application's lifecycle
// (activation, reopen, termination), keeps this copy the only one running and the one owner of
// the global shortcut, and turns each press of the shortcut into a run of the panel's flow. The
// panel, settings and onboarding controllers and the tray menu's coordinator are made on first
// use and kept.
class MirvelAppDelegate final : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr std::chrono::milliseconds shortcutRegistrationDelay{180};
    static constexpr std::chrono::milliseconds duplicateAuditDelay{500};
    // While a copy asked to terminate has not begun its exit (and may still hold the key grab),
    // the delayed registration waits for it in these steps, at most this long.
    static constexpr std::chrono::milliseconds terminatedCopyPoll{20};
    static constexpr std::chrono::milliseconds terminatedCopyWaitLimit{1000};
    // Present in the process environment, the launch shows no onboarding (the live tests).
    static constexpr const char* skipsOnboardingVariable = "XCTestConfigurationFilePath";

    struct Dependencies {
        AppEnvironment environment;
        MirvelAppInstanceController instanceController;
        std::shared_ptr<InstanceBus> instanceBus;
        EnvironmentVariables processEnvironment;
        ShellWindowFactories windows;
        // Ends the application through its normal termination.
        Action quitApplication;
    };

    // Subscribes to the ownership claims of the other copies and to the activation changes.
    explicit MirvelAppDelegate(Dependencies dependencies, QObject* parent = nullptr);
    ~MirvelAppDelegate() override;

    const AppEnvironment& environment() const { return environment_; }

    // The application's lifecycle.
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    // True leaves the reopen to the system; false means it was handled here.
    bool applicationShouldHandleReopen();
    void applicationWillTerminate();

    // Shows the panel with its current content and activates Mirvel, without a capture.
    void presentAssistantPanelDirectly();
    // The reasons are fixed texts: "accessory action", "model setup prompt",
    // "software update check".
    void activateApp(std::string_view reason);
    void checkForSoftwareUpdates();
    void openSettingsForModelSetup();
    void handleOnboardingFinished();
    // Opens the Library once per process, after launch and after onboarding.
    void presentInitialLibraryIfNeeded();
    // Ends the application through its normal termination (the tray menu's Quit Mirvel).
    void quitApplication() { quitApplication_(); }

    // Installed by the tray icon when it comes on screen.
    void setOpenLibraryWindowAction(Action action) { openLibraryWindowAction_ = std::move(action); }
    void setOpenSettingsWindowAction(Action action) { openSettingsWindowAction_ = std::move(action); }
    MirvelAccessoryCoordinator& accessoryCoordinator();

    // Running copies and shortcut ownership.
    // The other copies of the bundle that started before this one: the ones it replaces.
    std::vector<RunningProcess> duplicateProcesses(const std::string& bundleIdentifier) const;
    bool terminateDuplicateInstances();
    void claimShortcutOwnership();
    void handleShortcutOwnershipClaim(const OwnershipClaim& claim);
    void scheduleDuplicateInstanceAudit(const std::string& bundleIdentifier);
    void scheduleShortcutRegistration(bool terminatedDuplicates);
    void registerShortcutHandler();

    bool ownsShortcutRegistration() const { return ownsShortcutRegistration_; }
    bool didFinishLaunching() const { return didFinishLaunching_; }
    bool isWaitingForOnboardingStart() const { return isWaitingForOnboardingStart_; }

private:
    Logger logger() const { return Logger(*environment_.desktop.log, "AppLifecycle"); }
    std::optional<std::string> bundleIdentifier() const { return instanceController_.bundleIdentifier(); }
    // A copy started after this one is running: it replaces this one, which quits.
    bool yieldsToNewerInstance();
    // A copy this launch asked to terminate has not begun its exit yet: it may still hold the
    // key grab.
    bool replacedCopiesServe() const;
    AssistPanelControlling* panelController();
    SettingsWindowControlling* settingsWindowController();
    OnboardingWindowControlling* onboardingWindowController();
    static bool isLibraryWindowVisible();

    AppEnvironment environment_;
    MirvelAppInstanceController instanceController_;
    std::shared_ptr<InstanceBus> instanceBus_;
    EnvironmentVariables processEnvironment_;
    ShellWindowFactories windows_;
    Action quitApplication_;

    std::optional<MainTask> shortcutRegistrationTask_;
    std::optional<MainTask> duplicateInstanceAuditTask_;
    // The flow of the newest shortcut press, which the next press cancels.
    std::optional<CancellationFlag> runningShortcutFlow_;
    bool ownsShortcutRegistration_ = true;
    bool didFinishLaunching_ = false;
    bool didRequestInitialLibraryPresentation_ = false;
    bool isWaitingForOnboardingStart_ = false;
    Action openLibraryWindowAction_;
    Action openSettingsWindowAction_;
    // The copies this launch asked to terminate, until the shortcut is registered.
    std::vector<RunningProcess> terminatedCopies_;

    std::unique_ptr<SettingsWindowControlling> settingsWindowController_;
    std::unique_ptr<AssistPanelControlling> panelController_;
    std::unique_ptr<OnboardingWindowControlling> onboardingWindowController_;
    std::unique_ptr<MirvelAccessoryCoordinator> accessoryCoordinator_;
};

}  // namespace mirvel
