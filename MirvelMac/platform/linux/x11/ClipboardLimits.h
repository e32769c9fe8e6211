#pragma once

#include <chrono>
#include <cstddef>

namespace mirvel {

// Bounds on the clipboard transfers, so that a stuck or hostile owner can neither hang the
// main thread nor exhaust memory.
struct ClipboardLimits {
    // How long one conversion, or one step of an INCR transfer, may take.
    std::chrono::milliseconds timeout{750};
    // How long a whole INCR transfer may take, however steadily its pieces arrive.
    std::chrono::milliseconds transferTimeout{5000};
    // The largest target read from another owner; a larger one counts as unreadable.
    std::size_t maximumBytes = 64 * 1024 * 1024;
    // How long the clipboard manager may take to save what Mirvel owns at exit.
    std::chrono::milliseconds handOverTimeout{2000};
};

}  // namespace mirvel
