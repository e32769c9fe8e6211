#pragma once

#include "runtime/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace mirvel {

// Brings one floating window to the front. Opened by the global shortcut ("passive") it leaves
// the keyboard focus where it is, unless Mirvel is active already; opened from Mirvel itself it
// asks for Mirvel's activation and, while that is pending, brings the window forward again
// twice, 0.12 s apart. Every presentation and invalidation starts a new generation, which makes
// the re-assertions of older ones do nothing. Main thread only.
class AssistPanelPresentationCoordinator final : public std::enable_shared_from_this<AssistPanelPresentationCoordinator> {
public:
    using Action = std::function<void()>;

    struct Actions {
        // Asks the window manager to activate Mirvel's window.
        Action activateApp;
        // Orders the window to the front; with true it also takes the keyboard focus.
        std::function<void(bool makeKey)> bringPanelToFront;
        std::function<bool()> isAppActive;
        // Runs the action later on the main thread.
        std::function<void(Action)> scheduleReassertion;
    };

    static constexpr std::chrono::milliseconds reassertionDelay{120};
    static constexpr int maximumReassertionAttempts = 2;

    static std::shared_ptr<AssistPanelPresentationCoordinator> make(Actions actions);
    // The scheduling both floating windows use: the action runs once the delay has passed on
    // the scheduler's monotonic clock.
    static std::function<void(Action)> reassertionScheduler(Scheduler& scheduler);

    void present(bool passive);
    // Mirvel became active: a pending wait ends and the window comes forward with the focus.
    void completePendingActivation();
    // The window was dismissed: pending re-assertions become void.
    void invalidatePresentation();

    bool isAwaitingActivation() const { return isAwaitingActivation_; }
    int remainingReassertionAttempts() const { return remainingReassertionAttempts_; }
    std::int64_t presentationGeneration() const { return presentationGeneration_; }

private:
    explicit AssistPanelPresentationCoordinator(Actions actions) : actions_(std::move(actions)) {}

    void scheduleReassertion(std::int64_t generation);
    void reassert(std::int64_t generation);

    Actions actions_;
    bool isAwaitingActivation_ = false;
    int remainingReassertionAttempts_ = 0;
    std::int64_t presentationGeneration_ = 0;
};

}  // namespace mirvel
