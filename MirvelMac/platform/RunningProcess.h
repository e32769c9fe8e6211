#pragma once

#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <memory>

namespace mirvel {

// When a process started, in the order of starting: the kernel's start time (clock ticks since
// boot), and the process id to order two processes started within the same tick. Two copies of
// Mirvel agree on which of them started first.
struct ProcessStart {
    std::uint64_t ticksSinceBoot = 0;
    pid_t processIdentifier = 0;

    auto operator<=>(const ProcessStart&) const = default;
};

// A hold on one process that stays with that process: once it has ended, the handle reports it
// and sends nothing, even when its process id has been given to another process since.
class ProcessHandle {
public:
    virtual ~ProcessHandle() = default;

    virtual bool isRunning() const = 0;
    // Sends the signal; false when the process has ended or refuses it.
    virtual bool sendSignal(int signal) = 0;
};

// One process as found on the desktop, held from the moment it was found.
struct RunningProcess {
    pid_t processIdentifier = 0;
    ProcessStart start;
    std::shared_ptr<ProcessHandle> handle;
};

}  // namespace mirvel
