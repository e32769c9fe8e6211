/*
 * Builds a real application delegate on simulated surroundings and records what it does to its
 * windows, the shortcut service and the quit action. The fixture's constructor prepares the
 * environment and announces this copy on the bus; the delegate follows on the first appDelegate()
 * call, so whatever should shape it has to be set before then. The recording controllers write
 * into one RecordedWindows, which also keeps the callbacks the delegate passes out. Time passes
 * only through clock(), and the log is read back with lifecycleLines() and logged().
 */
#pragma once

#include "environment/SimulatedDesktopServices.h"
#include "platform/BundleIdentity.h"
#include "platform/simulated/SimulatedInstanceBus.h"
#include "shell/MirvelAppDelegate.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mirvel::testing {

// Keeps what the delegate hands the shortcut service.
class RecordingShortcutService final : public GlobalShortcutService {
public:
    ShortcutDescriptor shortcut() const override { return ShortcutDescriptor::defaultShortcut(); }
    void registerHandler(ShortcutHandler handler) override {
        // A new handler replaces the one before it. The counter goes up either way, so repeated
        // registrations show.
        handler_ = std::move(handler);
        ++registrations;
    }
    void unregister() override {
        // Leaves handler() empty, so a test must not press the shortcut after this. The counter
        // also goes up when nothing was registered.
        handler_ = nullptr;
        ++unregistrations;
    }
    // Changes are ignored: shortcut() keeps reporting the default.
    void update(const ShortcutDescriptor&) override {}
    ShortcutArming arming() const override { return {}; }

    const ShortcutHandler& handler() const { return handler_; }
    int registrations = 0;
    int unregistrations = 0;

private:
    ShortcutHandler handler_;
};

// The windows the delegate opens, recording what it asks of them.
struct RecordedWindows {
    // One list for every window, in call order, so a test can tell which of two windows was asked
    // first.
    std::vector<std::string> calls;
    // Filled when the panel is made and empty until then.
    std::function<void()> openSettingsCallback;
    // Filled when the onboarding window controller is made and empty until then.
    std::function<void()> onboardingFinished;
    // Set by a test and read at each query, so visibility can change while the controller lives
    // on.
    bool settingsWindowVisible = false;
    int panelControllersMade = 0;
    // The cancellation handed to each shortcut flow, in order.
    std::vector<CancellationFlag> shortcutFlows;
};

class RecordingPanelController final : public AssistPanelControlling {
public:
    explicit RecordingPanelController(RecordedWindows& record) : record_(&record) {}
    QCoro::Task<void> runShortcutFlow(std::optional<RunningApplication> source, CancellationFlag cancellation) override {
        // Falls back to "none" both when there is no source and when the source has no name.
        record_->calls.push_back("shortcut flow for " + (source && source->localizedName ? *source->localizedName : "none"));
        // Recorded before the coroutine ends, and nothing above suspends, so both records exist as
        // soon as the flow has started.
        record_->shortcutFlows.push_back(cancellation);
        co_return;
    }
    void present(bool passive) override { record_->calls.push_back(passive ? "present passive" : "present direct"); }
    void handleBecomeActive() override { record_->calls.push_back("panel became active"); }
    void handleResignActive() override { record_->calls.push_back("panel resigned active"); }

private:
    // Not owned. The record belongs to the fixture and outlives the delegate that holds this
    // controller.
    RecordedWindows* record_;
};

class RecordingSettingsController final : public SettingsWindowControlling {
public:
    explicit RecordingSettingsController(RecordedWindows& record) : record_(&record) {}
    void showWindow() override { record_->calls.push_back("settings window"); }
    bool hasVisibleWindow() const override { return record_->settingsWindowVisible; }

private:
    RecordedWindows* record_;
};

class RecordingOnboardingController final : public OnboardingWindowControlling {
public:
    explicit RecordingOnboardingController(RecordedWindows& record) : record_(&record) {}
    void showWindow() override { record_->calls.push_back("onboarding window"); }

private:
    RecordedWindows* record_;
};

// A delegate over a simulated desktop, a scripted instance bus (this copy: process 1000,
// started at tick 5000) and recording windows, on a virtual clock.
class ShellFixture : public ::testing::Test {
protected:
    static constexpr pid_t ownProcess = 1000;
    static constexpr std::uint64_t ownStart = 5000;

    ShellFixture() {
        AppEnvironment environment = AppEnvironment::preview(SimulatedDesktopServices::make(simulated));
        // Replaces the preview's own service before the delegate is built, so registrations land
        // in the recorder the tests read.
        environment.shortcutService = shortcuts;
        // The same store the delegate gets, so a test can change a setting before launch.
        settings = environment.settings;
        environment_ = std::move(environment);
        // Puts this copy on the bus before the test body adds others.
        bus->announceInstance(bundleIdentifier);
    }

    // Made on first use, so a test can script the bus and the variables first.
    MirvelAppDelegate& appDelegate() {
        // Built once. Changes to processEnvironment or instanceController belong before the first
        // call, since later calls return the existing delegate.
        if (!appDelegate_) {
            appDelegate_ = std::make_unique<MirvelAppDelegate>(MirvelAppDelegate::Dependencies{
                .environment = *environment_,
                .instanceController = instanceControllerInUse(),
                .instanceBus = bus,
                .processEnvironment = processEnvironment,
                .windows = windowFactories(),
                .quitApplication = [this] { ++quitRequests; },
            });
        }
        return *appDelegate_;
    }

    // The live operations on the scripted bus, unless a test gave others.
    MirvelAppInstanceController instanceControllerInUse() {
        // The first call stores the controller and later ones return copies of it, so a test that
        // terminates a process directly works with the same operations as the delegate.
        if (!instanceController) {
            // The simulated desktop's scheduler, shared by the controller's escalation.
            instanceController =
                MirvelAppInstanceController::live(bus, environment_->desktop.scheduler, environment_->desktop.log);
        }
        return *instanceController;
    }

    // The factories capture the fixture and run when the delegate first needs a window. Those for
    // the panel and onboarding also keep the callback they receive, which is how a test later
    // presses a button in a window that does not exist.
    ShellWindowFactories windowFactories() {
        return {
            .panelController =
                [this](const AppEnvironment&, std::function<void()> openSettings) {
                    windows.openSettingsCallback = std::move(openSettings);
                    ++windows.panelControllersMade;
                    return std::make_unique<RecordingPanelController>(windows);
                },
            .settingsWindowController =
                [this](const AppEnvironment&) { return std::make_unique<RecordingSettingsController>(windows); },
            .onboardingWindowController =
                [this](const AppEnvironment&, std::function<void()> finished) {
                    windows.onboardingFinished = std::move(finished);
                    return std::make_unique<RecordingOnboardingController>(windows);
                },
        };
    }

    // Moves virtual time for the whole desktop: delays, grace periods and retries come due inside
    // advance().
    ManualScheduler& clock() { return simulated->desktop.scheduler; }

    // The lines of the application's lifecycle, in order.
    std::vector<std::string> lifecycleLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : simulated->desktop.log.entries()) {
            // Other categories are left out, so line counts and positions in the tests are not
            // disturbed by them.
            if (entry.category == "AppLifecycle") lines.push_back(entry.message);
        }
        return lines;
    }
    bool logged(const std::string& line) const {
        const auto lines = lifecycleLines();
        // Matches the whole line, not a part of it.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // A well-formed claim: the announced pid and the sender agree, as in claimFrom(2000, 6000).
    // Tests spoil one part of it at a time. A start tick above 5000 makes the sender a later copy,
    // one below it an earlier copy. The handle is new, not that of a copy on the bus.
    OwnershipClaim claimFrom(pid_t processIdentifier, std::uint64_t startTicks) const {
        return {std::map<std::string, AnnouncementValue>{{"pid", std::int64_t{processIdentifier}}},
                RunningProcess{processIdentifier, {startTicks, processIdentifier}, std::make_shared<SimulatedProcessHandle>()}};
    }

    std::shared_ptr<SimulatedDesktopServices> simulated = std::make_shared<SimulatedDesktopServices>();
    std::shared_ptr<SimulatedInstanceBus> bus = std::make_shared<SimulatedInstanceBus>(ownProcess, ownStart);
    std::shared_ptr<RecordingShortcutService> shortcuts = std::make_shared<RecordingShortcutService>();
    std::shared_ptr<MirvelSettingsStore> settings;
    // Onboarding is skipped unless a test clears this, so other tests launch straight through.
    EnvironmentVariables processEnvironment{{MirvelAppDelegate::skipsOnboardingVariable, ""}};
    RecordedWindows windows;
    int quitRequests = 0;
    // Empty until first needed; a test may put its own controller here first.
    std::optional<MirvelAppInstanceController> instanceController;

private:
    std::optional<AppEnvironment> environment_;
    // Declared last and so destroyed first, while the bus, the recorder and the windows its
    // callbacks point to still exist.
    std::unique_ptr<MirvelAppDelegate> appDelegate_;
};

}  // namespace mirvel::testing
