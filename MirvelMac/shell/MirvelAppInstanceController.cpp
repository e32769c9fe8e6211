#include "shell/MirvelAppInstanceController.h"

#include "platform/BundleIdentity.h"
#include "runtime/MainTask.h"

#include <algorithm>
#include <csignal>

namespace mirvel {

MirvelAppInstanceController MirvelAppInstanceController::live(std::shared_ptr<InstanceBus> bus,
                                                              std::shared_ptr<Scheduler> scheduler) {
    return {
        .bundleIdentifier = [] { return std::optional<std::string>(mirvel::bundleIdentifier); },
        .currentProcessIdentifier = [bus] { return bus->ownProcessIdentifier(); },
        .currentProcessStart = [bus] { return bus->ownProcessStart(); },
        .runningApplications = [bus](const std::string& bundle) { return bus->runningCopies(bundle); },
        .forceTerminate =
            [bus, scheduler](const RunningProcess& copy) {
                const auto listed = bus->runningCopies(mirvel::bundleIdentifier);
                const bool stillListed = std::any_of(listed.begin(), listed.end(), [&](const RunningProcess& running) {
                    return running.processIdentifier == copy.processIdentifier;
                });
                if (!stillListed) {
                    copy.handle->sendSignal(SIGKILL);
                    return;
                }
                copy.handle->sendSignal(SIGTERM);
                MainTask::start([handle = copy.handle, scheduler](CancellationFlag) -> QCoro::Task<void> {
                    co_await scheduler->sleep(terminationGrace);
                    if (handle->isRunning()) handle->sendSignal(SIGKILL);
                });
            },
    };
}

}  // namespace mirvel
