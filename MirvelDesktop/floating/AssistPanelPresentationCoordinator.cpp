/*
 * Decides whether a presentation takes the focus and repeats the raise while activation is
 * pending. present() starts the wait, and each scheduled step checks that it is still current
 * before raising the window again. The wait ends when the attempts run out, activation arrives or
 * the presentation is invalidated.
 */
#include "floating/AssistPanelPresentationCoordinator.h"

#include "runtime/MainTask.h"

namespace mirvel {

std::shared_ptr<AssistPanelPresentationCoordinator> AssistPanelPresentationCoordinator::make(Actions actions) {
    return std::shared_ptr<AssistPanelPresentationCoordinator>(new AssistPanelPresentationCoordinator(std::move(actions)));
}

// The returned function and the tasks it starts hold the scheduler by reference, so it must
// outlive both.
std::function<void(AssistPanelPresentationCoordinator::Action)> AssistPanelPresentationCoordinator::reassertionScheduler(
    Scheduler& scheduler) {
    return [&scheduler](Action action) {
        // Nothing cancels the wait: the generation test makes a stale re-assertion harmless.
        MainTask::start([&scheduler, action = std::move(action)](CancellationFlag) -> QCoro::Task<void> {
            co_await scheduler.sleep(reassertionDelay);
            action();
        });
    };
}

void AssistPanelPresentationCoordinator::present(bool passive) {
    const std::int64_t generation = ++presentationGeneration_;
    const bool active = actions_.isAppActive();
    isAwaitingActivation_ = !passive && !active;
    remainingReassertionAttempts_ = isAwaitingActivation_ ? maximumReassertionAttempts : 0;
    if (isAwaitingActivation_) actions_.activateApp();
    actions_.bringPanelToFront(!passive || active);
    // Tested again because the actions above may have ended the wait by calling back into this
    // object.
    if (isAwaitingActivation_ && remainingReassertionAttempts_ > 0) scheduleReassertion(generation);
}

void AssistPanelPresentationCoordinator::scheduleReassertion(std::int64_t generation) {
    --remainingReassertionAttempts_;
    // The weak pointer lets the coordinator be destroyed while a step is waiting; that step then
    // does nothing.
    actions_.scheduleReassertion([weak = weak_from_this(), generation] {
        if (const auto coordinator = weak.lock()) coordinator->reassert(generation);
    });
}

void AssistPanelPresentationCoordinator::reassert(std::int64_t generation) {
    if (presentationGeneration_ != generation || !isAwaitingActivation_) return;
    actions_.bringPanelToFront(true);
    // With two attempts, the first step finds 1 left and schedules another; the second finds 0, so
    // the wait ends after its raise.
    if (remainingReassertionAttempts_ <= 0) {
        isAwaitingActivation_ = false;
    } else {
        scheduleReassertion(generation);
    }
}

void AssistPanelPresentationCoordinator::completePendingActivation() {
    if (!isAwaitingActivation_) return;
    isAwaitingActivation_ = false;
    remainingReassertionAttempts_ = 0;
    actions_.bringPanelToFront(true);
}

void AssistPanelPresentationCoordinator::invalidatePresentation() {
    ++presentationGeneration_;
    isAwaitingActivation_ = false;
    remainingReassertionAttempts_ = 0;
}

}  // namespace mirvel
