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

    // How long a copy asked to terminate may take to begin its exit before it is killed.
    static constexpr std::chrono::milliseconds terminationGrace{400};
    // How long a copy that has begun its exit may take to end before it is killed. Its exit
    // path waits for the streaming producers (a second) and for a key write that the keyring may
    // hold behind an unlock prompt (a bounded wait, far shorter than this); killed sooner, the
    // copy would lose the key the user typed last.
    static constexpr std::chrono::minutes exitPathGrace{5};
    // How long a killed copy may take to be gone before the debugger holding it is ended.
    static constexpr std::chrono::milliseconds killGrace{200};
    // How often the escalation looks at a copy that has not ended yet.
    static constexpr std::chrono::milliseconds escalationPoll{50};

    // On the session's instance bus. A copy is a process that announced itself there and runs
    // this very program (its executable shows it, not what it announces); any other process is
    // left alone.
    //
    // The termination escalation: a copy still on the bus is asked to terminate. A copy leaves
    // the bus as the first step of its exit, having given up the shortcut; from then on it has
    // the exit path's grace time to end. One that stays on the bus for the termination grace
    // time, or outlives the exit path's, is killed. When it survives that too because a debugger
    // that started it holds it, the debugger is killed, which lets it go. Signals go through the
    // holds taken when the processes were found, so they never reach a process that took over
    // an id, and only while the copy still runs this program.
    static MirvelAppInstanceController live(std::shared_ptr<InstanceBus> bus, std::shared_ptr<Scheduler> scheduler,
                                            std::shared_ptr<Log> log);
};

}  // namespace mirvel
