#pragma once

#include <string>
#include <string_view>

namespace mirvel {

// Where this process learns about its own environment block: its stat line (fields 50 and 51 are
// the block's first address and the one after its last), its memory mappings, and a file that
// holds the block's bytes as the kernel reads them from its memory.
struct OwnEnvironmentSources {
    std::string statLine;
    std::string mappings;
    std::string blockFile;

    // This process's own, from /proc/self.
    static OwnEnvironmentSources read();
};

// Blanks the values of the variable in the environment block this process was started with. That
// block is what /proc/<pid>/environ shows to every program of the user (a crash reporter, a
// debugger, a core dump), and taking a variable out of the environment list leaves it there: a
// secret handed over in the environment stays readable until it is overwritten. Entries of the
// list that still point into the block read as empty afterwards, so the variable is taken out of
// the list first.
//
// Nothing is read or written unless the bounds lie in one mapping of this process that may be read
// and written and the memory there holds the block's bytes: a stat line of another process (what
// /proc/<getpid()> is in a PID namespace that shares the host's /proc), a garbled one, or one that
// hides the fields leaves everything as it was.
void blankInStartingEnvironment(std::string_view name, const OwnEnvironmentSources& sources);
void blankInStartingEnvironment(std::string_view name);

}  // namespace mirvel
