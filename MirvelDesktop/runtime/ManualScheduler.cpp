/*
 * A virtual clock is run by parking coroutine handles in a list. Sleeping adds the handle with its
 * deadline; the advancing methods take entries out one at a time and resume them on the spot, with
 * the clock set to the moment each was due.
 */
#include "runtime/ManualScheduler.h"

#include <algorithm>

namespace mirvel {

struct ManualScheduler::SleepAwaiter {
    ManualScheduler& scheduler;
    std::chrono::steady_clock::time_point deadline;

    bool await_ready() const noexcept { return false; }
    // The order number settles equal deadlines, since erasing and appending entries says nothing
    // about which is due first.
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler.sleepers_.push_back({deadline, scheduler.nextOrder_++, handle});
    }
    void await_resume() const noexcept {}
};

QCoro::Task<void> ManualScheduler::sleep(std::chrono::milliseconds duration) {
    co_await SleepAwaiter{*this, now_ + duration};
}

bool ManualScheduler::resumeNextDue(std::chrono::steady_clock::time_point until) {
    const auto next = std::min_element(sleepers_.begin(), sleepers_.end(), [](const Sleeper& a, const Sleeper& b) {
        return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
    });
    if (next == sleepers_.end() || next->deadline > until) return false;
    // Copied and erased before resuming: the coroutine may sleep again at once, and that push_back
    // can reallocate the vector and invalidate `next`.
    const Sleeper due = *next;
    sleepers_.erase(next);
    // The clock may already be past the deadline after elapse(), and must not run backwards.
    now_ = std::max(now_, due.deadline);
    due.handle.resume();
    return true;
}

void ManualScheduler::advance(std::chrono::milliseconds duration) {
    // Fixed before any coroutine runs. A 10 ms sleep restarted by its own coroutine is therefore
    // resumed three times by a 30 ms advance.
    const auto target = now_ + duration;
    while (resumeNextDue(target)) {
    }
    now_ = target;
}

void ManualScheduler::runUntilIdle(std::chrono::milliseconds limit) {
    const auto target = now_ + limit;
    while (resumeNextDue(target)) {
    }
}

}  // namespace mirvel
