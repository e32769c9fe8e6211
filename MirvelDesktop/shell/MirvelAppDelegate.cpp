/*
 * Runs the application's life from launch to exit and settles which copy of Mirvel holds the
 * global shortcut. At launch it ends copies that started earlier, quits if a later one runs, and
 * otherwise claims the shortcut, registering it after a wait if copies were ended. A valid claim
 * from another copy that did not start earlier makes it give the shortcut up again. The panel,
 * settings and onboarding controllers are built on first use. Callbacks and waiting tasks hold the
 * delegate weakly and check it before use, because they can run after it is gone.
 */
#include "shell/MirvelAppDelegate.h"

#include "environment/ApplicationIcon.h"
#include "environment/LibraryWindowIdentifier.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace mirvel {
namespace {

// Gives "12, 34" for processes 12 and 34, and an empty string for none.
std::string joinedProcessIdentifiers(const std::vector<RunningProcess>& processes) {
    std::string text;
    for (const auto& process : processes) {
        if (!text.empty()) text += ", ";
        text += std::to_string(process.processIdentifier);
    }
    return text;
}

// The claimant's process id as the claim states it: a number under "pid", taken as a 32-bit
// integer.
std::optional<pid_t> claimedProcessIdentifier(const OwnershipClaim& claim) {
    if (!claim.userInfo) return std::nullopt;
    const auto found = claim.userInfo->find("pid");
    if (found == claim.userInfo->end()) return std::nullopt;
    // The number may arrive as an integer or as a double, so 42 and 42.0 both give process 42. A
    // value of another type counts as no process id, and the claim is then ignored.
    if (const auto* integer = std::get_if<std::int64_t>(&found->second)) return static_cast<std::int32_t>(*integer);
    if (const auto* real = std::get_if<double>(&found->second)) return static_cast<std::int32_t>(*real);
    return std::nullopt;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

MirvelAppDelegate::MirvelAppDelegate(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      environment_(std::move(dependencies.environment)),
      instanceController_(std::move(dependencies.instanceController)),
      instanceBus_(std::move(dependencies.instanceBus)),
      processEnvironment_(std::move(dependencies.processEnvironment)),
      windows_(std::move(dependencies.windows)),
      quitApplication_(std::move(dependencies.quitApplication)) {
    // Without a bundle identifier there is no name to listen under, so claims of other copies are
    // not observed.
    if (const auto bundle = bundleIdentifier()) {
        instanceBus_->observeOwnershipClaims(*bundle, [weakSelf = QPointer(this)](const OwnershipClaim& claim) {
            if (weakSelf) weakSelf->handleShortcutOwnershipClaim(claim);
        });
    }
    // Mirvel is active while the keyboard is in one of its windows, as the window manager has it.
    environment_.desktop.windowing->setActivationHandler([weakSelf = QPointer(this)](bool isActive) {
        if (!weakSelf) return;
        if (isActive) {
            weakSelf->applicationDidBecomeActive();
        } else {
            weakSelf->applicationDidResignActive();
        }
    });
}

// Both services are held through shared objects that may outlive the delegate, so its handlers are
// taken back here.
MirvelAppDelegate::~MirvelAppDelegate() {
    environment_.desktop.windowing->setActivationHandler(nullptr);
    if (bundleIdentifier()) instanceBus_->stopObservingOwnershipClaims();
}

// The order matters: older copies are ended before the check for a newer one, and the shortcut is
// claimed before its registration is scheduled, which is skipped without ownership. The Library
// comes last, once it is known whether onboarding has to be finished first.
void MirvelAppDelegate::applicationDidFinishLaunching() {
    Scheduler& scheduler = *environment_.desktop.scheduler;
    const auto started = scheduler.now();
    logger().info("Application did finish launching.");

    setApplicationIcon();

    const auto bundle = bundleIdentifier();
    if (bundle) {
        // Taken only for the log, before the cleanup; terminateDuplicateInstances makes its own
        // list.
        const auto duplicates = duplicateProcesses(*bundle);
        if (!duplicates.empty()) {
            logger().error("Detected duplicate Mirvel instances before launch cleanup: " +
                           joinedProcessIdentifiers(duplicates) + ".");
        }
    }
    const bool terminatedDuplicates = terminateDuplicateInstances();
    // Leaving here keeps didFinishLaunching_ false, so the Library is not presented, and no
    // shortcut is claimed while the process quits.
    if (yieldsToNewerInstance()) return;
    didFinishLaunching_ = true;
    // A regular application with a Dock icon has no counterpart here: the tray icon and the
    // windows are all there is.

    accessoryCoordinator().refreshCaptureReadiness();
    claimShortcutOwnership();
    scheduleShortcutRegistration(terminatedDuplicates);

    if (!processEnvironment_.contains(skipsOnboardingVariable)) {
        const bool completed = environment_.settings->hasCompletedOnboarding();
        if (!completed) {
            if (auto* onboarding = onboardingWindowController()) onboarding->showWindow();
        }
        // With onboarding not completed this becomes true, so the Library call below returns
        // without effect and handleOnboardingFinished makes it again later.
        isWaitingForOnboardingStart_ = !completed;
    }
    presentInitialLibraryIfNeeded();
    // Without ended copies there is nothing to follow up, so the audit is left out.
    if (terminatedDuplicates && bundle) scheduleDuplicateInstanceAudit(*bundle);

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - started);
    logger().info("Finished application launch in " + std::to_string(elapsed.count()) +
                  " ms. Terminated duplicates: " + boolText(terminatedDuplicates) + ".");
}

void MirvelAppDelegate::applicationDidBecomeActive() {
    logger().debug("Application became active.");
    // Asking for the panel builds it if needed, so the first activation may create the panel
    // controller.
    if (auto* panel = panelController()) panel->handleBecomeActive();
}

void MirvelAppDelegate::applicationDidResignActive() {
    logger().debug("Application resigned active.");
    if (auto* panel = panelController()) panel->handleResignActive();
}

// False means the request was dealt with here, true that it is left to the caller. During the
// onboarding wait the answer is false in either case, and the onboarding window is shown again
// only if the settings do not yet record completion. After that, a Library that is not visible is
// opened, provided the open action has arrived.
bool MirvelAppDelegate::applicationShouldHandleReopen() {
    if (isWaitingForOnboardingStart_) {
        if (!environment_.settings->hasCompletedOnboarding()) {
            if (auto* onboarding = onboardingWindowController()) onboarding->showWindow();
        }
        return false;
    }
    if (!isLibraryWindowVisible() && openLibraryWindowAction_) {
        openLibraryWindowAction_();
        return false;
    }
    return true;
}

// Waiting work is cancelled before the shortcut is unregistered, so that a delayed registration
// finds its flag set and does not take the shortcut again during the exit.
void MirvelAppDelegate::applicationWillTerminate() {
    logger().info("Application will terminate.");
    if (duplicateInstanceAuditTask_) duplicateInstanceAuditTask_->cancel();
    if (shortcutRegistrationTask_) shortcutRegistrationTask_->cancel();
    if (runningShortcutFlow_) runningShortcutFlow_->cancel();
    environment_.shortcutService->unregister();
    // With the shortcut given up, off the bus: a copy that replaces this one sees it exiting
    // and leaves it the time its exit takes.
    if (const auto bundle = bundleIdentifier()) instanceBus_->withdrawInstance(*bundle);
}

void MirvelAppDelegate::presentAssistantPanelDirectly() {
    logger().debug("Presenting assistant panel directly.");
    if (auto* panel = panelController()) panel->present(false);
}

void MirvelAppDelegate::activateApp(std::string_view reason) {
    // Asking the window manager for Mirvel's frontmost window is all that activating the
    // application amounts to here.
    Workspace& workspace = *environment_.desktop.workspace;
    const auto own = workspace.runningApplication(workspace.ownProcessIdentifier());
    // Without an entry for this process in the workspace nothing is activated. The result goes
    // only into the log, and callers carry on either way.
    const bool activated = own && workspace.activate(*own);
    logger().info("Requested foreground activation for " + std::string(reason) +
                  ". Window activation returned " + boolText(activated) + ".");
}

void MirvelAppDelegate::checkForSoftwareUpdates() {
    logger().debug("Checking for software updates.");
    activateApp("software update check");
    environment_.softwareUpdateController->checkForUpdates();
}

// Chooses the window in three steps. If the delegate's own settings window is visible, it is shown
// again rather than a second one opened; otherwise the open action runs; the delegate's own window
// is the last resort, for when no action has been supplied.
void MirvelAppDelegate::openSettingsForModelSetup() {
    activateApp("model setup prompt");
    auto* settings = settingsWindowController();
    if (settings && settings->hasVisibleWindow()) {
        settings->showWindow();
        return;
    }
    if (openSettingsWindowAction_) {
        openSettingsWindowAction_();
        return;
    }
    if (settings) settings->showWindow();
}

void MirvelAppDelegate::handleOnboardingFinished() {
    // Cleared first, because the call below does nothing while the wait is on.
    isWaitingForOnboardingStart_ = false;
    presentInitialLibraryIfNeeded();
}

// Can be called whenever one of the conditions may have changed. The call that finds the open
// action present, the launch finished and no onboarding wait opens the Library; the request flag
// turns later calls away, so this happens once per delegate.
void MirvelAppDelegate::presentInitialLibraryIfNeeded() {
    if (!openLibraryWindowAction_ || !didFinishLaunching_ || didRequestInitialLibraryPresentation_ ||
        isWaitingForOnboardingStart_) {
        return;
    }
    // Set before the action runs, so that a call back into this method while the window opens does
    // not open it twice.
    didRequestInitialLibraryPresentation_ = true;
    openLibraryWindowAction_();
}

// Built on first use and then kept, so the reference stays valid as long as the delegate. The
// actions hold the delegate weakly because they are copyable and can be kept elsewhere.
MirvelAccessoryCoordinator& MirvelAppDelegate::accessoryCoordinator() {
    if (!accessoryCoordinator_) {
        const QPointer<MirvelAppDelegate> weakSelf(this);
        accessoryCoordinator_ = std::make_unique<MirvelAccessoryCoordinator>(
            environment_.contextCaptureService,
            [weakSelf] {
                if (weakSelf) weakSelf->activateApp("accessory action");
            },
            [weakSelf] {
                if (weakSelf) weakSelf->presentAssistantPanelDirectly();
            });
    }
    return *accessoryCoordinator_;
}

// Lists the copies that started before this one. With copies started at 10, 20 and 30, the one
// from 20 gets only the first, while the one from 30 gets both others. Copies with equal starts do
// not list each other.
std::vector<RunningProcess> MirvelAppDelegate::duplicateProcesses(const std::string& bundleIdentifier) const {
    const pid_t own = instanceController_.currentProcessIdentifier();
    const ProcessStart ownStart = instanceController_.currentProcessStart();
    std::vector<RunningProcess> duplicates;
    for (auto& copy : instanceController_.runningApplications(bundleIdentifier)) {
        // A copy started later replaces this one instead; two copies started together must not
        // end each other.
        if (copy.processIdentifier != own && copy.start < ownStart) duplicates.push_back(std::move(copy));
    }
    return duplicates;
}

// True means that earlier copies were found and told to end, not that they are gone. They are
// remembered so that the delayed registration can watch for them to disappear.
bool MirvelAppDelegate::terminateDuplicateInstances() {
    const auto bundle = bundleIdentifier();
    if (!bundle) return false;
    const auto duplicates = duplicateProcesses(*bundle);
    for (const auto& duplicate : duplicates) instanceController_.forceTerminate(duplicate);
    terminatedCopies_ = duplicates;
    return !duplicates.empty();
}

// Tells whether a copy ended by this one is still listed, matching by process id. With 100 and 200
// ended, a list of 200 and 300 gives true and a list of 300 alone gives false. A copy takes itself
// off the bus only after unregistering its shortcut, so leaving the list is the sign to go ahead.
bool MirvelAppDelegate::replacedCopiesServe() const {
    const auto bundle = bundleIdentifier();
    if (!bundle || terminatedCopies_.empty()) return false;
    const auto listed = instanceController_.runningApplications(*bundle);
    return std::any_of(terminatedCopies_.begin(), terminatedCopies_.end(), [&](const RunningProcess& copy) {
        return std::any_of(listed.begin(), listed.end(),
                           [&](const RunningProcess& running) { return running.processIdentifier == copy.processIdentifier; });
    });
}

// The mirror image of duplicateProcesses: this looks for a copy with a strictly later start. Of
// two copies with different starts, the later ends the earlier and the earlier gives way, so they
// never both yield.
bool MirvelAppDelegate::yieldsToNewerInstance() {
    const auto bundle = bundleIdentifier();
    if (!bundle) return false;
    const ProcessStart ownStart = instanceController_.currentProcessStart();
    const auto copies = instanceController_.runningApplications(*bundle);
    const auto newer = std::find_if(copies.begin(), copies.end(), [&](const RunningProcess& copy) {
        return copy.processIdentifier != ownStart.processIdentifier && ownStart < copy.start;
    });
    if (newer == copies.end()) return false;
    logger().info("A newer Mirvel instance is running as process " + std::to_string(newer->processIdentifier) +
                  ". Quitting in its favour.");
    // Quitting returns to this code, so the true result is what makes the caller stop the launch.
    quitApplication_();
    return true;
}

// Runs at launch and again right before the handler is registered. The process id goes along
// because receivers compare it with the sender that the bus reports.
void MirvelAppDelegate::claimShortcutOwnership() {
    const auto bundle = bundleIdentifier();
    if (!bundle) return;
    ownsShortcutRegistration_ = true;
    const pid_t own = instanceController_.currentProcessIdentifier();
    logger().info("Claiming shortcut ownership for process " + std::to_string(own) + ".");
    instanceBus_->postOwnershipClaim(*bundle, own);
}

// A claim has to pass every check below before the shortcut is given up. Claims without a process
// id and this copy's own claim are dropped first, without a log entry.
void MirvelAppDelegate::handleShortcutOwnershipClaim(const OwnershipClaim& claim) {
    const auto claimant = claimedProcessIdentifier(claim);
    if (!claimant || *claimant == instanceController_.currentProcessIdentifier()) return;
    // Only a copy may speak for itself, as the bus vouches: a claim in another's name is void.
    if (!claim.sender || claim.sender->processIdentifier != *claimant) {
        logger().debug("Ignoring a shortcut ownership claim for process " + std::to_string(*claimant) +
                       " that the process did not send.");
        return;
    }
    // And only a copy of Mirvel, as its executable shows, may take the shortcut.
    if (!claim.sender->handle->runsThisProgram()) {
        logger().debug("Ignoring a shortcut ownership claim of process " + std::to_string(*claimant) +
                       ", which does not run Mirvel.");
        return;
    }
    // An earlier copy is on its way out: this copy replaces it and keeps the shortcut.
    if (claim.sender->start < instanceController_.currentProcessStart()) {
        logger().debug("Ignoring the shortcut ownership claim of process " + std::to_string(*claimant) +
                       ", which started before this one.");
        return;
    }
    if (ownsShortcutRegistration_) {
        logger().info("Relinquishing shortcut ownership to process " + std::to_string(*claimant) + ".");
    }
    // Cleared before anything else is undone, since both registration methods read it and must
    // find the ownership gone.
    ownsShortcutRegistration_ = false;
    // Noted before the reset below erases it. If a registration was waiting,
    // registerShortcutHandler is called at the end, but with the ownership gone it only logs that
    // it was skipped.
    const bool registrationWasPending = shortcutRegistrationTask_.has_value();
    if (shortcutRegistrationTask_) shortcutRegistrationTask_->cancel();
    shortcutRegistrationTask_.reset();
    environment_.shortcutService->unregister();
    // The cancelled wait ends at once and its registration step finds the ownership gone.
    if (registrationWasPending) registerShortcutHandler();
}

void MirvelAppDelegate::scheduleDuplicateInstanceAudit(const std::string& bundleIdentifier) {
    if (duplicateInstanceAuditTask_) duplicateInstanceAuditTask_->cancel();
    // The scheduler is captured on its own, so the wait does not reach through a delegate that may
    // be gone by then.
    duplicateInstanceAuditTask_ = MainTask::start(
        [weakSelf = QPointer(this), scheduler = environment_.desktop.scheduler,
         bundleIdentifier](CancellationFlag flag) -> QCoro::Task<void> {
            co_await scheduler->sleep(duplicateAuditDelay);
            // Both can change during the sleep, so they are checked before the delegate is
            // touched.
            if (!weakSelf || flag.isCancelled()) co_return;
            weakSelf->duplicateInstanceAuditTask_.reset();
            const auto remaining = weakSelf->duplicateProcesses(bundleIdentifier);
            if (!remaining.empty()) {
                weakSelf->logger().error("Duplicate Mirvel instances remain after launch cleanup: " +
                                         joinedProcessIdentifiers(remaining) +
                                         ". Shortcut ownership may be unreliable until those processes exit.");
            } else {
                weakSelf->logger().info("No duplicate Mirvel instances remain after launch cleanup.");
            }
        });
}

// Replaces any registration still waiting. If no copy was ended, the handler is registered right
// away; otherwise a task first gives the ended copies time to let go of the shortcut.
void MirvelAppDelegate::scheduleShortcutRegistration(bool terminatedDuplicates) {
    if (shortcutRegistrationTask_) shortcutRegistrationTask_->cancel();
    shortcutRegistrationTask_.reset();
    if (!ownsShortcutRegistration_) {
        logger().info("Skipping shortcut registration because another Mirvel instance owns it.");
        return;
    }
    if (!terminatedDuplicates) {
        registerShortcutHandler();
        return;
    }
    logger().info("Delaying shortcut registration by 180 ms after terminating duplicate instances.");
    shortcutRegistrationTask_ = MainTask::start(
        [weakSelf = QPointer(this), scheduler = environment_.desktop.scheduler](CancellationFlag flag) -> QCoro::Task<void> {
            // After this first delay the loop checks at each poll interval whether an ended copy
            // is still listed. It stops once none is, on cancellation, when the delegate is gone,
            // or when the polls add up to the limit. Reaching the limit does not give up:
            // registration is then tried anyway.
            co_await scheduler->sleep(shortcutRegistrationDelay);
            // A key grab belongs to one client at a time: the copy that is ending may hold it
            // until it has begun its exit.
            for (auto waited = std::chrono::milliseconds(0); weakSelf && !flag.isCancelled() &&
                                                             waited < terminatedCopyWaitLimit && weakSelf->replacedCopiesServe();
                 waited += terminatedCopyPoll) {
                co_await scheduler->sleep(terminatedCopyPoll);
            }
            if (!weakSelf || flag.isCancelled()) co_return;
            // Reset before registering, so that a claim arriving from now on does not take this
            // registration for one still pending.
            weakSelf->shortcutRegistrationTask_.reset();
            weakSelf->terminatedCopies_.clear();
            weakSelf->registerShortcutHandler();
        });
}

// Ownership is checked again here because a newer copy's claim may have arrived while the
// registration waited.
void MirvelAppDelegate::registerShortcutHandler() {
    if (!ownsShortcutRegistration_) {
        logger().info("Skipping shortcut handler registration because ownership was relinquished.");
        return;
    }
    claimShortcutOwnership();
    logger().info("Registering shortcut handler.");
    environment_.shortcutService->registerHandler(
        [weakSelf = QPointer(this), workspace = environment_.desktop.workspace,
         log = environment_.desktop.log]() -> QCoro::Task<void> {
            // Read before the panel is asked for, so that it names the application the user was in
            // when pressing the shortcut and not Mirvel's own window.
            const auto frontmost = workspace->frontmostApplication();
            const std::string name = frontmost && frontmost->localizedName ? *frontmost->localizedName : "none";
            Logger(*log, "AppLifecycle").info("Shortcut handler invoked. Source application: " + name + ".");
            if (!weakSelf) co_return;
            // A newer press overtakes the one before: its capture must not copy or paste anything
            // once the user has moved on, and its answer is no longer wanted.
            if (weakSelf->runningShortcutFlow_) weakSelf->runningShortcutFlow_->cancel();
            // A fresh flag for each press. The member keeps it too, so that the next press or the
            // exit can cancel this flow without touching any later one.
            const CancellationFlag cancellation;
            weakSelf->runningShortcutFlow_ = cancellation;
            if (auto* panel = weakSelf->panelController()) co_await panel->runShortcutFlow(frontmost, cancellation);
        });
}

// Built on first use and kept, like the two controllers below. Null when no factory was supplied,
// so callers have to test the result.
AssistPanelControlling* MirvelAppDelegate::panelController() {
    if (!panelController_ && windows_.panelController) {
        panelController_ = windows_.panelController(environment_, [weakSelf = QPointer(this)] {
            if (weakSelf) weakSelf->openSettingsForModelSetup();
        });
    }
    return panelController_.get();
}

// Building the controller does not show its window; callers ask for that separately.
SettingsWindowControlling* MirvelAppDelegate::settingsWindowController() {
    if (!settingsWindowController_ && windows_.settingsWindowController) {
        settingsWindowController_ = windows_.settingsWindowController(environment_);
    }
    return settingsWindowController_.get();
}

OnboardingWindowControlling* MirvelAppDelegate::onboardingWindowController() {
    if (!onboardingWindowController_ && windows_.onboardingWindowController) {
        // The finish callback leads to handleOnboardingFinished, which ends the wait and lets the
        // Library open.
        onboardingWindowController_ = windows_.onboardingWindowController(environment_, [weakSelf = QPointer(this)] {
            if (weakSelf) weakSelf->handleOnboardingFinished();
        });
    }
    return onboardingWindowController_.get();
}

// Finds the window by its object name among all top-level widgets, so it also sees one that the
// delegate did not open. Qt counts a minimised window as visible, and
// applicationShouldHandleReopen then returns true for it.
bool MirvelAppDelegate::isLibraryWindowVisible() {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->objectName() == QLatin1String(libraryWindowIdentifier);
    });
}

}  // namespace mirvel
