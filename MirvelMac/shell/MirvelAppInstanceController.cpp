/*
 * Supplies the operations that find other running copies through the instance bus and end them.
 * The lambdas share ownership of the bus, scheduler and log they use, so they keep working after
 * the caller lets go of its pointers. Listing drops processes that do not run this program, and
 * ending a copy checks the same again before each signal.
 */
#include "shell/MirvelAppInstanceController.h"

#include "platform/BundleIdentity.h"
#include "runtime/MainTask.h"

#include <algorithm>
#include <csignal>

namespace mirvel {
namespace {

// A signal only for a copy that still runs this program.
void signalCopy(ProcessHandle& copy, int signal) {
    if (copy.runsThisProgram()) copy.sendSignal(signal);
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
                    Logger(*log, "AppLifecycle")
                        .debug("Leaving process " + std::to_string(process.processIdentifier) +
                               " alone: it announces itself as a Mirvel instance but does not run Mirvel.");
                    return true;
                });
                return announced;
            },
        .forceTerminate =
            [bus, scheduler](const RunningProcess& copy) {
                // The bus is asked anew because the copy may have left it since it was found.
                const auto listed = bus->runningCopies(mirvel::bundleIdentifier);
                const bool stillListed = std::any_of(listed.begin(), listed.end(), [&](const RunningProcess& running) {
                    // Matching by process id only chooses between the two paths; the signal itself
                    // goes through copy.handle.
                    return running.processIdentifier == copy.processIdentifier;
                });
                if (!stillListed) {
                    signalCopy(*copy.handle, SIGKILL);
                    return;
                }
                signalCopy(*copy.handle, SIGTERM);
                // The task holds its own handle and scheduler, because forceTerminate returns
                // before the sleep ends and copy may be gone by then.
                MainTask::start([handle = copy.handle, scheduler](CancellationFlag) -> QCoro::Task<void> {
                    co_await scheduler->sleep(terminationGrace);
                    // With a grace of 400 ms, a copy that exits after 100 ms gets no second
                    // signal, while one still running at the end is killed.
                    if (handle->isRunning()) signalCopy(*handle, SIGKILL);
                });
            },
    };
}

}  // namespace mirvel
