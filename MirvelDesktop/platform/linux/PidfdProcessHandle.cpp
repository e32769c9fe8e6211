#include "platform/linux/PidfdProcessHandle.h"

#include "platform/linux/ProcessProgram.h"
#include "platform/linux/ProcessStat.h"

#include <poll.h>
#include <unistd.h>
// glibc's header declares the two calls without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

namespace mirvel {
namespace {

// The kernel's start time of the process, in clock ticks since boot.
constexpr int startTimeField = 22;

}  // namespace

bool PidfdProcessHandle::isRunning() const {
    // A pidfd becomes readable once its process has ended.
    pollfd request{descriptor_.get(), POLLIN, 0};
    return ::poll(&request, 1, 0) == 0;
}

bool PidfdProcessHandle::sendSignal(int signal) { return ::pidfd_send_signal(descriptor_.get(), signal, nullptr, 0) == 0; }

bool PidfdProcessHandle::runsThisProgram() const {
    // Read through the id, then checked still running: the executable read was the held one's.
    return runSameProgram(::getpid(), processIdentifier_) && isRunning();
}

std::optional<RunningProcess> PidfdProcessHandle::debuggerParent() const {
    const auto lineage = readLineage(processIdentifier_);
    if (!lineage || lineage->tracer == 0 || lineage->tracer != lineage->parent || !isRunning()) return std::nullopt;
    auto parent = holdProcess(lineage->parent);
    // Read again once the parent is held: still its tracer, the process held is the one tracing.
    const auto again = readLineage(processIdentifier_);
    if (!parent || !again || again->tracer != lineage->tracer || !isRunning()) return std::nullopt;
    return parent;
}

std::optional<RunningProcess> holdProcess(pid_t processIdentifier) {
    if (processIdentifier <= 0) return std::nullopt;
    FileDescriptor descriptor(::pidfd_open(processIdentifier, 0));
    if (!descriptor) return std::nullopt;
    auto handle = std::make_shared<PidfdProcessHandle>(processIdentifier, std::move(descriptor));
    const auto ticks = statField(readStatLine(processIdentifier), startTimeField);
    if (!ticks || !handle->isRunning()) return std::nullopt;
    return RunningProcess{processIdentifier, ProcessStart{*ticks, processIdentifier}, std::move(handle)};
}

}  // namespace mirvel
