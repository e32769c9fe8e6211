#pragma once

#include <sys/types.h>

#include <functional>

namespace mirvel {

// Whether the element that holds the focus in the process is a terminal, as its accessibility
// tree tells.
using FocusedElementIsTerminal = std::function<bool(pid_t)>;

}  // namespace mirvel
