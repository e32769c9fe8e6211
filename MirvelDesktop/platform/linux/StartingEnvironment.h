#pragma once

#include <string_view>

namespace mirvel {

// Blanks the values of the variable in the environment block this process was started with. That
// block is what /proc/<pid>/environ shows to every program of the user (a crash reporter, a
// debugger, a core dump), and taking a variable out of the environment list leaves it there: a
// secret handed over in the environment stays readable until it is overwritten. Entries of the
// list that still point into the block read as empty afterwards, so the variable is taken out of
// the list first.
void blankInStartingEnvironment(std::string_view name);

}  // namespace mirvel
