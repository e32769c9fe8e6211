#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Whether two processes run the same program, as their executables in /proc show it: the same
// file; the same build under another path (as each start of an AppImage mounts it anew), told by
// the build identity the linker wrote into both and their size; or the files at one path before
// and after an update replaced it, which holds only while the earlier file really is removed (a
// program whose own name ends in the kernel's mark is no earlier file). Cheap whatever the size
// of the executables. False when either cannot be read, as for a process of another user, and for
// two files of different paths without a build identity.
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
