#pragma once

#include "store/SyncCoordinator.h"

namespace mirvel {

// The store is local and private: there is nothing to synchronise, and it is always ready.
class NoopSyncCoordinator final : public SyncCoordinator {
public:
    SyncStatus currentStatus() const override { return currentStatus_; }
    void sync() override { currentStatus_ = SyncStatus::ready(); }

private:
    SyncStatus currentStatus_ = SyncStatus::ready();
};

}  // namespace mirvel
