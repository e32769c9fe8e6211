#include "shell/LiveWindows.h"

#include "onboarding/MacOnboardingWindowController.h"
#include "panel/AssistPanelController.h"
#include "peek/LearningPeekController.h"
#include "settingswindow/MacSettingsWindowController.h"

namespace mirvel {
namespace {

class LivePanelController final : public AssistPanelControlling {
public:
    LivePanelController(const MacAppEnvironment& environment, std::shared_ptr<LearningPeekPresenting> learningPeek,
                        std::function<void()> openSettings)
        : controller_(environment, std::move(learningPeek), std::move(openSettings)) {}

    QCoro::Task<void> runShortcutFlow(std::optional<RunningApplication> sourceApplication,
                                      CancellationFlag cancellation) override {
        return controller_.runShortcutFlow(std::move(sourceApplication), std::move(cancellation));
    }
    void present(bool passive) override { controller_.present(passive); }
    void handleBecomeActive() override { controller_.handleBecomeActive(); }
    void handleResignActive() override { controller_.handleResignActive(); }

private:
    AssistPanelController controller_;
};

class LiveSettingsWindowController final : public SettingsWindowControlling {
public:
    explicit LiveSettingsWindowController(const MacAppEnvironment& environment) : controller_(environment) {}

    void showWindow() override { controller_.showWindow(); }
    bool hasVisibleWindow() const override { return controller_.window() && controller_.window()->isVisible(); }

private:
    MacSettingsWindowController controller_;
};

// The delegate treats both ends of onboarding alike: the wait is over.
class LiveOnboardingWindowController final : public OnboardingWindowControlling {
public:
    LiveOnboardingWindowController(const MacAppEnvironment& environment, std::function<void()> finished)
        : controller_(environment, [finished = std::move(finished)](MacOnboardingCompletion) { finished(); }) {}

    void showWindow() override { controller_.showWindow(); }

private:
    MacOnboardingWindowController controller_;
};

}  // namespace

ShellWindowFactories liveWindowFactories() {
    return {
        .panelController =
            [](const MacAppEnvironment& environment, std::function<void()> openSettings) {
                return std::make_unique<LivePanelController>(
                    environment, std::make_shared<LearningPeekController>(environment), std::move(openSettings));
            },
        .settingsWindowController =
            [](const MacAppEnvironment& environment) { return std::make_unique<LiveSettingsWindowController>(environment); },
        .onboardingWindowController =
            [](const MacAppEnvironment& environment, std::function<void()> finished) {
                return std::make_unique<LiveOnboardingWindowController>(environment, std::move(finished));
            },
    };
}

}  // namespace mirvel
