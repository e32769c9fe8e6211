#pragma once

#include "platform/InstanceBus.h"
#include "platform/Log.h"
#include "runtime/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// The operations on the running copies of Mirvel that the application delegate uses. The
// delegate builds the live form; any other operations make a substitute.
struct MirvelAppInstanceController {
    std::function<std::optional<std::string>()> bundleIdentifier;
    std::function<pid_t()> currentProcessIdentifier;
    std::function<ProcessStart()> currentProcessStart;
    // The copies of the bundle, each held from the moment it was found.
    std::function<std::vector<RunningProcess>(const std::string& bundleIdentifier)> runningApplications;
    // Ends the copy; returns at once.
    std::function<void(const RunningProcess& copy)> forceTerminate;

    // How long a copy asked to terminate may take before it is killed.
    static constexpr std::chrono::milliseconds terminationGrace{400};

    // On the session's instance bus. A copy is a process that announced itself there and runs
    // this very program (its executable shows it, not what it announces); any other process is
    // left alone. The termination escalation: a copy that has left the bus already is killed at
    // once; otherwise it is asked to terminate and, when it still runs after the grace time,
    // killed. Signals go through the hold taken when the copy was found, so they never reach a
    // process that took over its id, and only while it still runs this program.
    static MirvelAppInstanceController live(std::shared_ptr<InstanceBus> bus, std::shared_ptr<Scheduler> scheduler,
                                            std::shared_ptr<Log> log);
};

}  // namespace mirvel
