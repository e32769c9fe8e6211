#pragma once

#include <chrono>
#include <cstddef>

namespace mirvel {

// Bounds on the clipboard transfers, so that a stuck or hostile owner can neither hang the
// main thread nor exhaust memory.
struct ClipboardLimits {
    // How long one conversion, or one step of an INCR transfer, may take; a picture the owner
    // encodes on request may take the whole copy's time instead.
    std::chrono::milliseconds timeout{750};
    // How long a whole INCR transfer may take, however steadily its pieces arrive.
    std::chrono::milliseconds transferTimeout{5000};
    // The largest target read from another owner; a larger one counts as unreadable.
    std::size_t maximumBytes = 64 * 1024 * 1024;
    // A copy of another owner's whole clipboard, every target together, runs on the main
    // thread: past this time or this many bytes it stops and counts as incomplete.
    std::chrono::milliseconds snapshotTimeout{2000};
    std::size_t snapshotMaximumBytes = 64 * 1024 * 1024;
    // How long an owner may go on with a read that Mirvel gave up on (answer it late, or wait
    // for the next piece of a transfer to be taken) without Mirvel hearing from it, before the
    // window property the read went to is used again.
    std::chrono::milliseconds abandonedReadRest{30000};
    // How long a requestor may leave a piece of an INCR transfer that Mirvel serves unread
    // before the transfer is dropped with its bytes.
    std::chrono::milliseconds outgoingTransferTimeout{5000};
    // How long the clipboard manager may take to save what Mirvel owns at exit.
    std::chrono::milliseconds handOverTimeout{2000};
};

}  // namespace mirvel
