#pragma once

#include "runtime/Scheduler.h"

namespace mirvel {

// Waits with a single-shot Qt timer on the running event loop.
class QtScheduler final : public Scheduler {
public:
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override;
    std::chrono::steady_clock::time_point now() const override;
};

}  // namespace mirvel
