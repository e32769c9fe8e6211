#include "platform/linux/PidfdProcessHandle.h"


#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace mirvel {
namespace {

TEST(ProcessStartTicks, AreTheTwentySecondFieldWhateverTheCommandNameHolds) {
    const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 777 19 20\n";
    EXPECT_EQ(startTicksFromStatLine("42 (mirvel)" + tail), 777u);
    EXPECT_EQ(startTicksFromStatLine("42 (a) b) (c d)" + tail), 777u);
    EXPECT_EQ(startTicksFromStatLine("42 (mirvel) S 1 2 3"), std::nullopt);
    EXPECT_EQ(startTicksFromStatLine("42 mirvel" + tail), std::nullopt);
    EXPECT_EQ(startTicksFromStatLine("42 (mirvel) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -5 19"), std::nullopt);
}

TEST(PidfdProcessHandle, SignalsReachTheHeldProcessOnlyWhileItRuns) {
    const auto own = holdProcess(::getpid());
    ASSERT_TRUE(own.has_value());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto held = holdProcess(child);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->processIdentifier, child);
    EXPECT_TRUE(own->start < held->start) << "a child starts after its parent";
    EXPECT_TRUE(held->handle->isRunning());

    EXPECT_TRUE(held->handle->sendSignal(SIGTERM));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // The id is free for another process now; the hold still names the one that ended.
    EXPECT_FALSE(held->handle->isRunning());
    EXPECT_FALSE(held->handle->sendSignal(SIGKILL));
    EXPECT_EQ(holdProcess(child), std::nullopt);
}

}  // namespace
}  // namespace mirvel
