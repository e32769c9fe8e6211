#pragma once

#include "store/SyncStatus.h"

namespace mirvel {

// Synchronises the card store and reports how far it is. Main thread only.
class SyncCoordinator {
public:
    virtual ~SyncCoordinator() = default;
    virtual SyncStatus currentStatus() const = 0;
    // One synchronisation step; it never fails. Callers run it around their use of the
    // repository; it returns once the step is done.
    virtual void sync() = 0;
};

}  // namespace mirvel
