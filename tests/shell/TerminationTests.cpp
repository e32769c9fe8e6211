/*
 * Follows the signals sent to older copies, on launch or by a direct forceTerminate, across the
 * grace periods on the virtual clock. A copy still on the bus is sent SIGTERM and gets the short
 * terminationGrace; one that has left the bus counts as exiting and gets the longer exitPathGrace.
 * SIGKILL follows if the time runs out, and after killGrace the debugger of a copy it still holds
 * is killed too. Simulated handles record each signal and script the reaction to it.
 */
#include "ShellFixture.h"

#include <csignal>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// How a launch ends the copies it replaces: the time each is given, and what it takes to end
// one that will not.
class Termination : public testing::ShellFixture {
protected:
    // An earlier copy that takes its time: on SIGTERM it leaves the bus, as the first step of its
    // exit, and runs on until the test ends it.
    std::shared_ptr<SimulatedProcessHandle> copyWithASlowExit(pid_t processIdentifier) {
        auto copy = bus->addCopy(processIdentifier, 4000);
        // SIGTERM alone does not end it. The process stays running until a test clears the flag or
        // a kill ends it.
        copy->ignoresTermination = true;
        copy->onSignal = [this, processIdentifier](int signal) {
            // Leaving the bus is the sign that the exit has begun, and it moves the copy from the
            // short grace to the long one.
            if (signal == SIGTERM) bus->removeCopy(processIdentifier);
        };
        return copy;
    }

    static constexpr auto exitPathGrace = MirvelAppInstanceController::exitPathGrace;
};

TEST_F(Termination, ACopyOnItsWayOutHasTheTimeItsExitTakesAndTheShortcutDoesNotWaitForIt) {
    const auto copy = copyWithASlowExit(900);
    appDelegate().applicationDidFinishLaunching();
    EXPECT_EQ(copy->receivedSignals, std::vector<int>{SIGTERM});

    clock().advance(180ms);
    EXPECT_EQ(shortcuts->registrations, 1) << "it gave the shortcut up as it left the bus";
    // Its exit waits on the keyring, say, for a minute.
    clock().advance(1min);
    // A little over a minute has passed, which is still within exitPathGrace, so there is no
    // second signal.
    EXPECT_EQ(copy->receivedSignals, std::vector<int>{SIGTERM});
    copy->running = false;
    // Carries the clock past the moment the kill would have come. The process has ended by then,
    // so nothing is sent.
    clock().advance(exitPathGrace);
    EXPECT_EQ(copy->receivedSignals, std::vector<int>{SIGTERM});
    EXPECT_TRUE(logged("No duplicate Mirvel instances remain after launch cleanup."));
}

TEST_F(Termination, AnExitThatOutlastsItsGraceOrACopyThatNeverBeginsItIsKilled) {
    const auto endless = copyWithASlowExit(900);
    const auto stuck = bus->addCopy(901, 4100);
    // This copy ignores SIGTERM and stays on the bus, so unlike the other it never shows that an
    // exit has begun.
    stuck->ignoresTermination = true;
    appDelegate().applicationDidFinishLaunching();

    clock().advance(MirvelAppInstanceController::terminationGrace);
    EXPECT_EQ(stuck->receivedSignals, (std::vector<int>{SIGTERM, SIGKILL}));
    EXPECT_EQ(endless->receivedSignals, std::vector<int>{SIGTERM});
    // Brings the total to 50 ms short of exitPathGrace. The next 50 ms reach it exactly, which
    // shows that the long grace counts from the SIGTERM and is not added to the short one.
    clock().advance(exitPathGrace - MirvelAppInstanceController::terminationGrace - 50ms);
    EXPECT_EQ(endless->receivedSignals, std::vector<int>{SIGTERM});
    clock().advance(50ms);
    EXPECT_EQ(endless->receivedSignals, (std::vector<int>{SIGTERM, SIGKILL}));
}

TEST_F(Termination, ACopyAlreadyOffTheBusIsNotAskedAgainButStillEndsWithinTheExitGrace) {
    const auto leaving = bus->addCopy(900, 4000);
    // Taken while the bus still lists the copy, because the next line removes it.
    const RunningProcess copy = bus->process(900);
    bus->removeCopy(900);
    // Builds the delegate without launching it, so no launch cleanup sends signals of its own.
    appDelegate();
    instanceControllerInUse().forceTerminate(copy);
    // Having left the bus, the copy counts as exiting already: SIGTERM is skipped and the kill at
    // the end of the grace is the first signal it gets.
    EXPECT_TRUE(leaving->receivedSignals.empty());
    clock().advance(exitPathGrace);
    EXPECT_EQ(leaving->receivedSignals, std::vector<int>{SIGKILL});
}

TEST_F(Termination, ADebuggerThatHoldsACopyPastItsKillIsKilledOnlyWhileItStillHoldsIt) {
    struct Case {
        const char* label;
        bool hasDebugger;
        // The debugger lets the copy go, which then ends, when the copy is killed.
        bool detachesOnTheKill;
        bool debuggerKilled;
    };
    const Case cases[] = {
        {"held by its debugger", true, false, true},
        {"let go by its debugger", true, true, false},
        {"surviving without a debugger", false, false, false},
    };
    appDelegate();
    const auto controller = instanceControllerInUse();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const auto copy = bus->addCopy(900, 4000);
        const auto debugger = std::make_shared<SimulatedProcessHandle>();
        copy->ignoresTermination = true;
        // A copy with a debugger can end on the kill once it is let go. The one without is made to
        // survive it, so the last case reaches the end of killGrace with a running copy and no
        // debugger to kill.
        copy->endsOnKill = testCase.hasDebugger;
        if (testCase.hasDebugger) copy->debugger = RunningProcess{800, {3000, 800}, debugger};
        // Captures the handle by reference, not the shared pointer: a callback owning the handle
        // that stores it would keep it alive forever.
        copy->onSignal = [&copy = *copy, &testCase](int signal) {
            if (signal == SIGKILL && testCase.detachesOnTheKill) copy.debugger.reset();
        };
        debugger->onSignal = [&copy = *copy](int signal) {
            // With the debugger gone the held copy ends, which is what its kill is meant to
            // achieve.
            if (signal == SIGKILL) copy.running = false;
        };
        const std::size_t linesBefore = lifecycleLines().size();

        controller.forceTerminate(bus->process(900));
        clock().advance(MirvelAppInstanceController::terminationGrace);
        EXPECT_EQ(copy->receivedSignals, (std::vector<int>{SIGTERM, SIGKILL}));
        // At this point the copy has only just been killed. The debugger is left alone until
        // killGrace has passed as well.
        EXPECT_TRUE(debugger->receivedSignals.empty());
        clock().advance(MirvelAppInstanceController::killGrace);

        const auto lines = lifecycleLines();
        // The log grows across the cases, so the lines from before this one are cut off.
        const std::vector<std::string> added(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end());
        const std::string killing = "Duplicate Mirvel instance 900 survived termination. Killing debugserver parent 800.";
        EXPECT_EQ(added, testCase.debuggerKilled ? std::vector<std::string>{killing} : std::vector<std::string>{});
        EXPECT_EQ(debugger->receivedSignals, testCase.debuggerKilled ? std::vector<int>{SIGKILL} : std::vector<int>{});
        // The next case adds process 900 again.
        bus->removeCopy(900);
    }
}

}  // namespace
}  // namespace mirvel
