#pragma once

#include "environment/AppEnvironment.h"
#include "platform/Workspace.h"
#include "runtime/CancellationFlag.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace mirvel {

// What the application delegate asks of the assist panel's controller.
class AssistPanelControlling {
public:
    virtual ~AssistPanelControlling() = default;

    // The shortcut's flow for the application that was frontmost when it was pressed; a newer
    // press cancels it.
    virtual QCoro::Task<void> runShortcutFlow(std::optional<RunningApplication> sourceApplication,
                                              CancellationFlag cancellation) = 0;
    // Shows the panel with its current content; passive leaves the focus where it is.
    virtual void present(bool passive) = 0;
    virtual void handleBecomeActive() = 0;
    virtual void handleResignActive() = 0;
};

// What the delegate asks of the settings window's controller.
class SettingsWindowControlling {
public:
    virtual ~SettingsWindowControlling() = default;
    virtual void showWindow() = 0;
    virtual bool hasVisibleWindow() const = 0;
};

// What the delegate asks of the onboarding window's controller.
class OnboardingWindowControlling {
public:
    virtual ~OnboardingWindowControlling() = default;
    virtual void showWindow() = 0;
};

// How the delegate makes each controller on first use; a window that the build does not have
// yet has no factory, and the delegate does without it.
struct ShellWindowFactories {
    std::function<std::unique_ptr<AssistPanelControlling>(const AppEnvironment&, std::function<void()> openSettings)>
        panelController;
    std::function<std::unique_ptr<SettingsWindowControlling>(const AppEnvironment&)> settingsWindowController;
    std::function<std::unique_ptr<OnboardingWindowControlling>(const AppEnvironment&, std::function<void()> finished)>
        onboardingWindowController;
};

}  // namespace mirvel
