/*
 * Checks when a panel is brought forward, when the application is activated and when the panel is
 * brought forward again while activation is awaited. The coordinator acts through callbacks that
 * write to a timeline, and its delays run on a manual scheduler, so a test moves time itself and
 * compares exact entries. The last test covers the activation request, its result and its log
 * text.
 */
#include "floating/AssistPanelPresentationCoordinator.h"
#include "floating/TargetedActivation.h"
#include "platform/simulated/RecordingLog.h"
#include "platform/simulated/SimulatedWindowingSystem.h"
#include "runtime/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// A coordinator whose window and activation only write into a timeline on the virtual clock.
struct CoordinatorBench {
    // The callbacks hold this bench's address, so a bench has to stay where it was built; a copy
    // would share the coordinator and still write into the original's timeline.
    CoordinatorBench() {
        coordinator = AssistPanelPresentationCoordinator::make({
            .activateApp = [this] { note("activate"); },
            .bringPanelToFront = [this](bool makeKey) { note(makeKey ? "front+key" : "front"); },
            .isAppActive = [this] { return active; },
            .scheduleReassertion = AssistPanelPresentationCoordinator::reassertionScheduler(scheduler),
        });
    }

    // An entry is the virtual time in whole milliseconds and the action, such as "120 front+key".
    void note(const std::string& what) {
        timeline.push_back(std::to_string(scheduler.now().time_since_epoch() / 1ms) + " " + what);
    }

    // Declared before the coordinator, so it is destroyed after it.
    ManualScheduler scheduler;
    bool active = false;
    std::vector<std::string> timeline;
    std::shared_ptr<AssistPanelPresentationCoordinator> coordinator;
};

using Timeline = std::vector<std::string>;

TEST(AssistPanelPresentationCoordinator, APassivePresentationNeverAsksForActivation) {
    CoordinatorBench inactive;
    // While the application is inactive, a passive presentation comes forward without the
    // keyboard, and running the scheduler dry adds nothing later.
    inactive.coordinator->present(true);
    inactive.scheduler.runUntilIdle();
    EXPECT_EQ(inactive.timeline, (Timeline{"0 front"}));
    EXPECT_FALSE(inactive.coordinator->isAwaitingActivation());

    // With the application already active, both kinds take the keyboard at once. There is nothing
    // to wait for, so no sleep may be left pending.
    CoordinatorBench active;
    active.active = true;
    active.coordinator->present(true);
    active.coordinator->present(false);
    EXPECT_EQ(active.scheduler.pendingSleeps(), 0u);
    EXPECT_EQ(active.timeline, (Timeline{"0 front+key", "0 front+key"}));
}

TEST(AssistPanelPresentationCoordinator, ADirectPresentationWhileInactiveReassertsTwiceThenStopsWaiting) {
    CoordinatorBench bench;
    bench.coordinator->present(false);
    EXPECT_TRUE(bench.coordinator->isAwaitingActivation());
    // Two reassertions belong to one presentation. The first is already scheduled when present
    // returns, which leaves 1; they run 120 ms apart, at 120 and 240, and after the second the
    // wait is given up.
    EXPECT_EQ(bench.coordinator->remainingReassertionAttempts(), 1);
    bench.scheduler.runUntilIdle();
    EXPECT_EQ(bench.timeline, (Timeline{"0 activate", "0 front+key", "120 front+key", "240 front+key"}));
    EXPECT_FALSE(bench.coordinator->isAwaitingActivation());
}

TEST(AssistPanelPresentationCoordinator, ActivationDismissalOrANewPresentationRetiresPendingReassertions) {
    struct Case {
        const char* name;
        // Runs between the presentation at 0 and the first reassertion at 120.
        std::function<void(CoordinatorBench&)> at50ms;
        Timeline expected;
    };
    // Completing brings the panel forward once more with the keyboard, dismissal adds nothing, and
    // a passive presentation comes forward without the keyboard because the bench is still
    // inactive.
    const Case cases[] = {
        {"Mirvel became active", [](CoordinatorBench& bench) { bench.coordinator->completePendingActivation(); },
         {"0 activate", "0 front+key", "50 front+key"}},
        {"dismissed", [](CoordinatorBench& bench) { bench.coordinator->invalidatePresentation(); },
         {"0 activate", "0 front+key"}},
        {"presented passively again", [](CoordinatorBench& bench) { bench.coordinator->present(true); },
         {"0 activate", "0 front+key", "50 front"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        CoordinatorBench bench;
        bench.coordinator->present(false);
        bench.scheduler.advance(50ms);
        each.at50ms(bench);
        // Runs past 120 and 240, so a reassertion that was not retired would appear in the
        // timeline.
        bench.scheduler.runUntilIdle();
        EXPECT_EQ(bench.timeline, each.expected);
        EXPECT_FALSE(bench.coordinator->isAwaitingActivation());
    }
}

TEST(AssistPanelPresentationCoordinator, CompletingWithoutAPendingActivationDoesNothing) {
    CoordinatorBench bench;
    bench.coordinator->present(true);
    // A passive presentation awaits no activation, so becoming active must not give its panel the
    // keyboard afterwards.
    bench.coordinator->completePendingActivation();
    EXPECT_EQ(bench.timeline, (Timeline{"0 front"}));
}

TEST(AssistPanelPresentationCoordinator, AReassertionOutlivingItsCoordinatorDoesNothing) {
    CoordinatorBench bench;
    bench.coordinator->present(false);
    // The sleep scheduled by present is still pending here. It must not keep the coordinator
    // alive, or "120 front+key" would follow.
    bench.coordinator.reset();
    bench.scheduler.runUntilIdle();
    EXPECT_EQ(bench.timeline, (Timeline{"0 activate", "0 front+key"}));
}

TEST(TargetedActivation, RequestsActivationOfTheWindowAndLogsTheReasonWithTheAnswer) {
    SimulatedWindowingSystem windowing;
    RecordingLog log;
    const Logger logger(log, "AssistPanel");
    EXPECT_TRUE(requestTargetedActivation(windowing, 42, "assist panel presentation", logger));
    // A refusal is returned to the caller and logged at the same level as a success, and the
    // request still counts as made.
    windowing.acceptsActivation = false;
    EXPECT_FALSE(requestTargetedActivation(windowing, 42, "learning peek presentation", logger));
    EXPECT_EQ(windowing.activationRequests, (std::vector<std::uintptr_t>{42, 42}));
    EXPECT_EQ(log.entries(),
              (std::vector<RecordingLog::Entry>{
                  {LogLevel::info, "AssistPanel",
                   "Requested targeted activation for assist panel presentation. Window activation returned true."},
                  {LogLevel::info, "AssistPanel",
                   "Requested targeted activation for learning peek presentation. Window activation returned false."},
              }));
}

}  // namespace
}  // namespace mirvel
