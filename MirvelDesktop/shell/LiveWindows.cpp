/*
 * Puts the real window controllers behind the interfaces that the application delegate works with.
 * Each adapter owns its controller by value and forwards calls to it, so both live and die
 * together. The delegate gets factories rather than windows, and nothing is built until it calls
 * one.
 */
#include "shell/LiveWindows.h"

#include "onboarding/OnboardingWindowController.h"
#include "panel/AssistPanelController.h"
#include "peek/LearningPeekController.h"
#include "settingswindow/SettingsWindowController.h"

namespace mirvel {
namespace {

class LivePanelController final : public AssistPanelControlling {
public:
    LivePanelController(const AppEnvironment& environment, std::shared_ptr<LearningPeekPresenting> learningPeek,
                        std::function<void()> openSettings)
        : controller_(environment, std::move(learningPeek), std::move(openSettings)) {}

    // Hands back the inner controller's task unchanged, so whoever awaits it awaits the inner flow
    // directly.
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
    explicit LiveSettingsWindowController(const AppEnvironment& environment) : controller_(environment) {}

    void showWindow() override { controller_.showWindow(); }
    // The pointer is tested first, so a controller that has no window yet answers false.
    bool hasVisibleWindow() const override { return controller_.window() && controller_.window()->isVisible(); }

private:
    SettingsWindowController controller_;
};

// The delegate treats both ends of onboarding alike: the wait is over.
class LiveOnboardingWindowController final : public OnboardingWindowControlling {
public:
    // The completion value is dropped here, and the callback is moved into the controller, which
    // then holds the only copy made here.
    LiveOnboardingWindowController(const AppEnvironment& environment, std::function<void()> finished)
        : controller_(environment, [finished = std::move(finished)](OnboardingCompletion) { finished(); }) {}

    void showWindow() override { controller_.showWindow(); }

private:
    OnboardingWindowController controller_;
};

}  // namespace

// The factories capture nothing, so they can be called at any time. Each call builds a new
// controller, and keeping a single one is up to the caller.
ShellWindowFactories liveWindowFactories() {
    return {
        .panelController =
            [](const AppEnvironment& environment, std::function<void()> openSettings) {
                // The learning peek is made along with the panel and shared with it, so a second
                // call would bring a second peek.
                return std::make_unique<LivePanelController>(
                    environment, std::make_shared<LearningPeekController>(environment), std::move(openSettings));
            },
        .settingsWindowController =
            [](const AppEnvironment& environment) { return std::make_unique<LiveSettingsWindowController>(environment); },
        .onboardingWindowController =
            [](const AppEnvironment& environment, std::function<void()> finished) {
                return std::make_unique<LiveOnboardingWindowController>(environment, std::move(finished));
            },
    };
}

}  // namespace mirvel
