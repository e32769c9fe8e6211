#pragma once

#include <chrono>
#include <exception>
#include <stop_token>

namespace mirvel {

// Thrown where a stop request interrupts work. A stream producer that ends with it ends its
// stream normally.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

// Throws CancellationError when stop has been requested.
void checkCancellation(const std::stop_token& stop);

// Sleeps on the monotonic clock; a stop request wakes it at once with CancellationError.
void interruptibleSleep(std::chrono::steady_clock::duration duration, const std::stop_token& stop);

}  // namespace mirvel
