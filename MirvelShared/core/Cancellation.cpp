/*
 * Turns a stop request into a CancellationError, either on the spot or during a timed wait.
 */
#include "core/Cancellation.h"

#include <condition_variable>
#include <mutex>

namespace mirvel {

void checkCancellation(const std::stop_token& stop) {
    if (stop.stop_requested()) throw CancellationError();
}

void interruptibleSleep(std::chrono::steady_clock::duration duration, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto deadline = std::chrono::steady_clock::now() + duration;
    // The predicate is always false, so a spurious wake-up cannot shorten the sleep.
    wake.wait_until(lock, stop, deadline, [] { return false; });
    checkCancellation(stop);
}

}  // namespace mirvel
