#pragma once

#include "platform/ReadTimeAccount.h"
#include "runtime/ManualScheduler.h"

#include <chrono>

namespace mirvel {

// How long the reads of a simulated accessibility take: no time at all, unless a test makes the
// applications slow to answer; then each read moves the virtual clock as a blocking call would,
// within the read time budget in force.
class SimulatedReadTiming {
public:
    void setReadDuration(std::chrono::milliseconds duration, ManualScheduler& clock) {
        readDuration_ = duration;
        clock_ = &clock;
    }

    // Takes the time of one read; false when the budget runs out before the read answers.
    bool takeRead() {
        if (account.isUsedUp()) return false;
        if (!clock_) return true;
        const auto left = account.left();
        const bool cut = left && *left < readDuration_;
        const auto taken = cut ? *left : ReadTimeAccount::Duration(readDuration_);
        clock_->elapse(taken);
        account.spend(taken);
        return !cut;
    }

    ReadTimeAccount account;

private:
    std::chrono::milliseconds readDuration_{0};
    ManualScheduler* clock_ = nullptr;
};

}  // namespace mirvel
