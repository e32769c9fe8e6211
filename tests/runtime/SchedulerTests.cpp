/*
 * Steers coroutine tasks by a hand-moved clock: each task suspends in a ManualScheduler sleep, and
 * the test advances the time to see what has run by then.
 */
#include "runtime/MainTask.h"
#include "runtime/ManualScheduler.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

TEST(ManualScheduler, ResumesSleepsInDeadlineOrderOnlyWhenTimeReachesThem) {
    ManualScheduler scheduler;
    std::vector<std::string> events;
    auto sleeper = [&](std::string name, std::chrono::milliseconds duration) {
        // The name and duration are captured by copy, since the task resumes after sleeper has
        // returned and its parameters are gone.
        return MainTask::start([&, name, duration](CancellationFlag) -> QCoro::Task<void> {
            co_await scheduler.sleep(duration);
            events.push_back(name);
        });
    };
    const auto slow = sleeper("slow", 180ms);
    const auto fast = sleeper("fast", 35ms);
    scheduler.advance(34ms);
    EXPECT_TRUE(events.empty());
    // 34 ms and 1 ms add up to exactly 35 ms, so a deadline counts as reached on the tick itself.
    scheduler.advance(1ms);
    EXPECT_EQ(events, std::vector<std::string>{"fast"});
    EXPECT_TRUE(fast.isFinished());
    EXPECT_FALSE(slow.isFinished());
    scheduler.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(scheduler.now().time_since_epoch(), 180ms);
}

TEST(MainTask, CancellationSetsTheFlagTheTaskChecks) {
    ManualScheduler scheduler;
    bool sawCancellation = false;
    const auto task = MainTask::start([&](CancellationFlag flag) -> QCoro::Task<void> {
        co_await scheduler.sleep(10ms);
        sawCancellation = flag.isCancelled();
    });
    // The task already holds its flag and is still asleep, so it must notice a cancellation made
    // after its start.
    task.cancel();
    scheduler.advance(10ms);
    EXPECT_TRUE(sawCancellation);
    EXPECT_TRUE(task.isFinished());
}

}  // namespace
}  // namespace mirvel
