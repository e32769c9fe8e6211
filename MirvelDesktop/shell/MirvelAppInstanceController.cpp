/*
 * Finds the other running copies of the program and ends them, gently first and then by force. The
 * controller is a set of closures that share the bus, the scheduler and the log; listing keeps
 * only processes that run this program. Ending a copy sends SIGTERM and returns, while a task
 * follows that copy with polls until it is gone or has been killed. Each signal goes through a
 * handle taken earlier, after another look at what the process is running.
 */
#include "shell/MirvelAppInstanceController.h"

#include "platform/BundleIdentity.h"
#include "runtime/MainTask.h"
#include "settings/MirvelSettingsStore.h"

#include <algorithm>
#include <csignal>

namespace mirvel {

// The longest wait of a copy's exit is its settings waiting for the keyring; the minute beyond
// it covers the preferences' last write and the streaming producers.
static_assert(MirvelAppInstanceController::exitPathGrace >
              MirvelSettingsStore::keyringAnswerLimitAtExit + std::chrono::minutes(1));

namespace {

Logger lifecycleLogger(Log& log) { return Logger(log, "AppLifecycle"); }

// Matches on the process id alone and asks the bus on every call, so polling notices when a copy
// leaves it.
bool isListed(const InstanceBus& bus, const RunningProcess& copy) {
    const auto listed = bus.runningCopies(mirvel::bundleIdentifier);
    return std::any_of(listed.begin(), listed.end(),
                       [&](const RunningProcess& running) { return running.processIdentifier == copy.processIdentifier; });
}

// Waits while the condition holds, at most for the limit.
QCoro::Task<void> waitWhile(Scheduler& scheduler, std::chrono::milliseconds limit, std::function<bool()> condition) {
    // The condition is tested before the first sleep, so a copy that is already gone costs no
    // wait. A limit of 400 ms at 50 ms a poll gives at most eight sleeps. Nothing tells the caller
    // whether the limit or the condition ended the wait, so callers test the state again.
    constexpr auto poll = MirvelAppInstanceController::escalationPoll;
    for (auto waited = std::chrono::milliseconds(0); waited < limit && condition(); waited += poll) co_await scheduler.sleep(poll);
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's objects could dangle after the first suspension.
QCoro::Task<void> escalate(std::shared_ptr<InstanceBus> bus, std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log,
                           RunningProcess copy, std::optional<RunningProcess> debugger) {
    using Grace = MirvelAppInstanceController;
    ProcessHandle& handle = *copy.handle;
    co_await waitWhile(*scheduler, Grace::terminationGrace, [&] { return handle.isRunning() && isListed(*bus, copy); });
    // Only a copy that has left the bus gets the five minutes; one still listed after 400 ms falls
    // through to the kill.
    if (handle.isRunning() && !isListed(*bus, copy)) {
        co_await waitWhile(*scheduler, Grace::exitPathGrace, [&] { return handle.isRunning(); });
    }
    // Looked at again because the process may have ended, or begun running another program, during
    // the waits.
    if (!handle.isRunning() || !handle.runsThisProgram()) co_return;
    handle.sendSignal(SIGKILL);

    co_await scheduler->sleep(Grace::killGrace);
    if (!debugger || !handle.isRunning() || !handle.runsThisProgram()) co_return;
    // Still the debugger that holds it, as when it was found.
    const auto holder = handle.debuggerParent();
    if (!holder || holder->processIdentifier != debugger->processIdentifier || !debugger->handle->isRunning()) co_return;
    lifecycleLogger(*log).error("Duplicate Mirvel instance " + std::to_string(copy.processIdentifier) +
                                " survived termination. Killing debugserver parent " +
                                std::to_string(debugger->processIdentifier) + ".");
    debugger->handle->sendSignal(SIGKILL);
}

}  // namespace

MirvelAppInstanceController MirvelAppInstanceController::live(std::shared_ptr<InstanceBus> bus,
                                                              std::shared_ptr<Scheduler> scheduler,
                                                              std::shared_ptr<Log> log) {
    return {
        .bundleIdentifier = [] { return std::optional<std::string>(mirvel::bundleIdentifier); },
        .currentProcessIdentifier = [bus] { return bus->ownProcessIdentifier(); },
        .currentProcessStart = [bus] { return bus->ownProcessStart(); },
        .runningApplications =
            [bus, log](const std::string& bundle) {
                auto announced = bus->runningCopies(bundle);
                std::erase_if(announced, [&](const RunningProcess& process) {
                    if (process.handle->runsThisProgram()) return false;
                    lifecycleLogger(*log).debug("Leaving process " + std::to_string(process.processIdentifier) +
                                                " alone: it announces itself as a Mirvel instance but does not run Mirvel.");
                    return true;
                });
                return announced;
            },
        .forceTerminate =
            [bus, scheduler, log](const RunningProcess& copy) {
                // Checked here too, since time may have passed since the copy was listed.
                if (!copy.handle->runsThisProgram()) return;
                // Looked up first, while the copy is surely there.
                auto debugger = copy.handle->debuggerParent();
                // Off the bus, it is on its way out already.
                if (isListed(*bus, copy)) copy.handle->sendSignal(SIGTERM);
                MainTask::start([bus, scheduler, log, copy, debugger = std::move(debugger)](CancellationFlag) -> QCoro::Task<void> {
                    co_await escalate(bus, scheduler, log, copy, debugger);
                });
            },
    };
}

}  // namespace mirvel
