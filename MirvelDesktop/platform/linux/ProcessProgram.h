#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Whether two processes run the same program, as their executables in /proc show it: the same
// file, a file with the same contents (the same build under another path, as each start of an
// AppImage mounts it anew), or the files at one path before and after an update replaced it.
// False when either cannot be read, as for a process of another user.
bool runSameProgram(pid_t first, pid_t second);

// The path an executable link of /proc names, without the mark the kernel adds once the file
// was removed or replaced.
std::string_view withoutDeletedMark(std::string_view linkTarget);

// Who a process belongs to, from the lines of /proc/<pid>/status.
struct ProcessLineage {
    pid_t parent = 0;
    // The process tracing it (a debugger); 0 when none does.
    pid_t tracer = 0;

    bool operator==(const ProcessLineage&) const = default;
};

// Nothing when the text lacks either line.
std::optional<ProcessLineage> lineageFromStatus(std::string_view status);
std::optional<ProcessLineage> readLineage(pid_t processIdentifier);

}  // namespace mirvel
