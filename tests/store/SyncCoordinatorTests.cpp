/*
 * Exercises the no-op coordinator's reported status around repeated syncs, then the equality of
 * the status values such checks rely on.
 */
#include "store/NoopSyncCoordinator.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(NoopSyncCoordinator, IsReadyFromTheStartAndAfterEverySync) {
    NoopSyncCoordinator coordinator;
    EXPECT_EQ(coordinator.currentStatus(), SyncStatus::ready());
    // Reusing one coordinator catches a status that drifts only after a second or third sync.
    for (int round = 0; round < 3; ++round) {
        coordinator.sync();
        EXPECT_EQ(coordinator.currentStatus(), SyncStatus::ready());
    }
}

TEST(SyncStatus, FailuresCompareByTheirMessage) {
    EXPECT_EQ(SyncStatus::failed("A"), SyncStatus::failed("A"));
    EXPECT_NE(SyncStatus::failed("A"), SyncStatus::failed("B"));
    EXPECT_NE(SyncStatus::failed("A"), SyncStatus::ready());
    EXPECT_NE(SyncStatus::idle(), SyncStatus::syncing());
}

}  // namespace
}  // namespace mirvel
