#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace mirvel {

// The bookkeeping of a read time budget (Accessibility::startReadTimeBudget) for the forms that
// make the reads: what is left of the budget in force, if one is.
class ReadTimeAccount {
public:
    using Duration = std::chrono::steady_clock::duration;

    std::uint64_t start(std::chrono::milliseconds total) {
        left_ = total;
        return ++key_;
    }
    void end(std::uint64_t key) {
        if (key == key_) left_.reset();
    }

    // What a read may still take; nothing when no budget is in force.
    std::optional<Duration> left() const { return left_; }
    bool isUsedUp() const { return left_ && *left_ <= Duration::zero(); }
    void spend(Duration duration) {
        if (left_) *left_ = std::max(Duration::zero(), *left_ - duration);
    }

private:
    std::uint64_t key_ = 0;
    std::optional<Duration> left_;
};

}  // namespace mirvel
