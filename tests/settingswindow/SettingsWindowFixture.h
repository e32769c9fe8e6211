#pragma once

#include "core/Error.h"
#include "environment/AppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "platform/StartupLaunchServicing.h"
#include "settingswindow/SettingsViewModel.h"
#include "shortcut/SystemGlobalShortcutService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel::testing {

// A login item whose system answers are scripted: switching on registers (or waits for
// approval), switching off unregisters, and a scripted failure refuses either.
class ScriptedLoginItem final : public StartupLaunchServicing {
public:
    LaunchAtLoginStatus status() const override { return systemStatus; }
    void setEnabled(bool enabled) override {
        requests.push_back(enabled);
        if (failure) throw PlatformError(*failure);
        if (enabled && systemStatus == LaunchAtLoginStatus::requiresApproval()) {
            ++openedSettings;
        } else {
            systemStatus = enabled ? (needsApproval ? LaunchAtLoginStatus::requiresApproval() : LaunchAtLoginStatus::enabled())
                                   : LaunchAtLoginStatus::disabled();
        }
    }
    void openSystemSettings() override { ++openedSettings; }

    LaunchAtLoginStatus systemStatus = LaunchAtLoginStatus::disabled();
    bool needsApproval = false;
    std::optional<std::string> failure;
    std::vector<bool> requests;
    int openedSettings = 0;
};

// The running shortcut service, noting each update together with what the settings store held
// at that moment.
class ObservedShortcutService final : public GlobalShortcutService {
public:
    struct Update {
        ShortcutDescriptor shortcut;
        ShortcutDescriptor storedAtThatMoment;
        bool operator==(const Update&) const = default;
    };

    ObservedShortcutService(std::shared_ptr<GlobalShortcutService> running, const MirvelSettingsStore& settings)
        : running_(std::move(running)), settings_(settings) {
        connect(running_.get(), &GlobalShortcutService::armingChanged, this, &GlobalShortcutService::armingChanged);
    }

    ShortcutDescriptor shortcut() const override { return running_->shortcut(); }
    void registerHandler(ShortcutHandler handler) override { running_->registerHandler(std::move(handler)); }
    void unregister() override { running_->unregister(); }
    void update(const ShortcutDescriptor& shortcut) override {
        updates.push_back({shortcut, settings_.shortcut()});
        running_->update(shortcut);
    }
    ShortcutArming arming() const override { return running_->arming(); }

    std::vector<Update> updates;

private:
    std::shared_ptr<GlobalShortcutService> running_;
    const MirvelSettingsStore& settings_;
};

class ScriptedUpdateController final : public SoftwareUpdateChecking {
public:
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }

    bool canCheck = true;
    int checks = 0;
};

// The preview environment on a simulated desktop, with the pieces the settings drive made
// scriptable: the login item, the update check and a running shortcut service that arms its
// shortcut on the simulated registrar and event monitors.
struct SettingsWindowFixture {
    std::shared_ptr<SimulatedDesktopServices> simulated = std::make_shared<SimulatedDesktopServices>();
    std::shared_ptr<ScriptedLoginItem> loginItem = std::make_shared<ScriptedLoginItem>();
    std::shared_ptr<ScriptedUpdateController> updates = std::make_shared<ScriptedUpdateController>();
    AppEnvironment environment = makeEnvironment();
    std::shared_ptr<ObservedShortcutService> shortcutService = observeShortcutService();
    int accessibilitySettingsOpened = 0;
    QTemporaryDir hubCache;
    std::string catalogURL = "http://127.0.0.1:9";

    AppEnvironment makeEnvironment() {
        AppEnvironment made = AppEnvironment::preview(SimulatedDesktopServices::make(simulated));
        made.startupConfiguration = std::make_shared<StartupConfigurationController>(loginItem);
        made.softwareUpdateController = updates;
        return made;
    }

    std::shared_ptr<ObservedShortcutService> observeShortcutService() {
        auto running = SystemGlobalShortcutService::create(
            environment.settings->shortcut(), {simulated->hotKeys, simulated->eventMonitors, simulated->desktop.trust,
                                               simulated->desktop.scheduler, simulated->desktop.log});
        running->registerHandler([]() -> QCoro::Task<void> { co_return; });
        auto observed = std::make_shared<ObservedShortcutService>(std::move(running), *environment.settings);
        environment.shortcutService = observed;
        return observed;
    }

    // Nothing reaches beyond the test: the accessibility settings are counted, the managed
    // models live in a temporary cache and the model lists are asked of `catalogURL` (by default
    // a closed port on this machine).
    SettingsWindowServices services() {
        return {
            .openAccessibilitySettings = [this] { ++accessibilitySettingsOpened; },
            .localModels = {hubCache.path().toStdString(),
                            [root = hubCache.path().toStdString()](ManagedLocalModel model) {
                                return std::make_shared<ManagedLocalRuntime>(model, ModelHubCache(root));
                            }},
            .catalog = HostedModelCatalogClient(catalogURL, catalogURL),
        };
    }

    std::unique_ptr<SettingsViewModel> makeModel() { return std::make_unique<SettingsViewModel>(environment, services()); }

    MirvelSettingsStore& settings() const { return *environment.settings; }
    // The preferences once the settings' writes, made in the background, have landed.
    const PreferencesStore& writtenPreferences() const {
        EXPECT_TRUE(settings().finishPendingWrites(std::chrono::seconds(5)));
        return *settings().userDefaults();
    }
    // What is stored under a preference key holding data (a record's JSON), as text.
    std::optional<std::string> storedData(std::string_view key) const {
        const auto data = writtenPreferences().data(key);
        return data ? std::optional(data->bytes) : std::nullopt;
    }
};

}  // namespace mirvel::testing
