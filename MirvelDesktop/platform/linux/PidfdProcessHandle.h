#pragma once

#include "platform/RunningProcess.h"
#include "platform/linux/FileDescriptor.h"

#include <optional>

namespace mirvel {

// A process held through a pidfd: signals reach the process that was opened or nobody, never a
// later process that was given the same id.
class PidfdProcessHandle final : public ProcessHandle {
public:
    PidfdProcessHandle(pid_t processIdentifier, FileDescriptor descriptor)
        : processIdentifier_(processIdentifier), descriptor_(std::move(descriptor)) {}

    bool isRunning() const override;
    bool sendSignal(int signal) override;
    bool runsThisProgram() const override;
    std::optional<RunningProcess> debuggerParent() const override;

private:
    pid_t processIdentifier_;
    FileDescriptor descriptor_;
};

// Takes hold of the process and reads its start; nothing when it has ended or cannot be held.
// The start is read after the hold is taken and kept only while the process still runs, so it
// belongs to the held process.
std::optional<RunningProcess> holdProcess(pid_t processIdentifier);

}  // namespace mirvel
