#pragma once

#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>

namespace mirvel {

class ProcessHandle;

// When a process started, in the order of starting: the kernel's start time (clock ticks since
// boot), and the process id to order two processes started within the same tick. Two copies of
// Mirvel agree on which of them started first.
struct ProcessStart {
    std::uint64_t ticksSinceBoot = 0;
    pid_t processIdentifier = 0;

    auto operator<=>(const ProcessStart&) const = default;
};

// One process as found on the desktop, held from the moment it was found.
struct RunningProcess {
    pid_t processIdentifier = 0;
    ProcessStart start;
    std::shared_ptr<ProcessHandle> handle;
};

// A hold on one process that stays with that process: once it has ended, the handle reports it
// and sends nothing, even when its process id has been given to another process since.
class ProcessHandle {
public:
    virtual ~ProcessHandle() = default;

    virtual bool isRunning() const = 0;
    // Sends the signal; false when the process has ended or refuses it.
    virtual bool sendSignal(int signal) = 0;
    // Whether the process runs this very program, as its executable shows, not as it says:
    // what proves a peer to be a copy of Mirvel. False once it has ended.
    virtual bool runsThisProgram() const = 0;
    // Its parent, held, when that parent is also tracing it (a debugger that started it and
    // holds it); nothing otherwise.
    virtual std::optional<RunningProcess> debuggerParent() const = 0;
};

}  // namespace mirvel
