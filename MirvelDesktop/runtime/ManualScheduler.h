#pragma once

#include "runtime/Scheduler.h"

#include <coroutine>
#include <cstdint>
#include <vector>

namespace mirvel {

// A virtual clock for tests: sleeps resume only when the test advances time past them, in
// deadline order (ties in the order they began).
class ManualScheduler final : public Scheduler {
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override;
    std::chrono::steady_clock::time_point now() const override { return now_; }

    // Moves the clock forward, resuming every sleep whose deadline is reached on the way.
    void advance(std::chrono::milliseconds duration);
    // Moves the clock as a main thread busy for that long does: sleeps that come due on the way
    // resume only at the next advance.
    void elapse(std::chrono::steady_clock::duration duration) { now_ += duration; }
    // Advances until no sleep is pending, at most `limit` of virtual time.
    void runUntilIdle(std::chrono::milliseconds limit = std::chrono::hours(1));
    std::size_t pendingSleeps() const { return sleepers_.size(); }

private:
    struct Sleeper {
        std::chrono::steady_clock::time_point deadline;
        std::uint64_t order;
        std::coroutine_handle<> handle;
    };
    struct SleepAwaiter;

    bool resumeNextDue(std::chrono::steady_clock::time_point until);

    std::chrono::steady_clock::time_point now_{};
    std::uint64_t nextOrder_ = 0;
    std::vector<Sleeper> sleepers_;
};

}  // namespace mirvel
