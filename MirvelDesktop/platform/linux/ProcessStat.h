#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The line of /proc/<pid>/stat; empty when it cannot be read.
std::string readStatLine(pid_t processIdentifier);
// This process's own line, whichever PID namespace /proc belongs to: in a namespace of its own
// that shares the host's /proc, /proc/<getpid()> is another process's.
std::string readOwnStatLine();

// A numeric field of a /proc/<pid>/stat line, numbered from 1 as the kernel's documentation numbers
// them, from the state (the third) on: the command name before it may hold spaces and
// parentheses. Nothing when the line does not have the field or it is no number.
std::optional<std::uint64_t> statField(std::string_view line, int field);

}  // namespace mirvel
