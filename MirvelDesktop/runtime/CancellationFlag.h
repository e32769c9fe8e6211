#pragma once

#include <atomic>
#include <memory>

namespace mirvel {

// The cancellation flag of one main-thread task: cancelling sets it, and the task's code checks
// it where cancellation matters. Copies share the flag.
class CancellationFlag {
public:
    CancellationFlag() : cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { cancelled_->store(true); }
    bool isCancelled() const { return cancelled_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

}  // namespace mirvel
