#include "platform/linux/PidfdProcessHandle.h"

#include "platform/linux/ProcessProgram.h"

#include <poll.h>
#include <unistd.h>
// glibc's header declares the two calls without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace mirvel {
namespace {

std::optional<std::uint64_t> readStartTicks(pid_t processIdentifier) {
    std::ifstream stat("/proc/" + std::to_string(processIdentifier) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    return startTicksFromStatLine(line);
}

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
    const auto ticks = readStartTicks(processIdentifier);
    if (!ticks || !handle->isRunning()) return std::nullopt;
    return RunningProcess{processIdentifier, ProcessStart{*ticks, processIdentifier}, std::move(handle)};
}

std::optional<std::uint64_t> startTicksFromStatLine(std::string_view line) {
    const auto commandEnd = line.rfind(')');
    if (commandEnd == std::string_view::npos) return std::nullopt;
    // Fields after the command name start with the third, the state; the start time is the 22nd.
    constexpr int fieldsToSkip = 22 - 3;
    std::string_view rest = line.substr(commandEnd + 1);
    for (int field = 0; field <= fieldsToSkip; ++field) {
        const auto begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        const auto end = rest.find(' ');
        const std::string_view value = rest.substr(0, end);
        if (field == fieldsToSkip) {
            std::uint64_t ticks = 0;
            const auto [parsedEnd, error] = std::from_chars(value.data(), value.data() + value.size(), ticks);
            if (error != std::errc() || parsedEnd != value.data() + value.size()) return std::nullopt;
            return ticks;
        }
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

}  // namespace mirvel
