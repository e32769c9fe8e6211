#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

namespace mirvel {

// The seam for timed waits on the main thread: live it is a Qt timer, in tests a virtual
// clock, so every timing rule can be checked without real waiting.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Suspends the calling main-thread coroutine for the duration on the monotonic clock.
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

}  // namespace mirvel
