#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace mirvel {

// The bookkeeping of read time budgets (Accessibility::startReadTimeBudget) for the forms that
// make the reads. Budgets of operations that overlap on the main thread (a capture started
// while a replacement waits) are all in force until each ends: a read cannot tell which
// operation it serves, so it counts against every one, and may take what the tightest has left.
class ReadTimeAccount {
public:
    using Duration = std::chrono::steady_clock::duration;

    std::uint64_t start(std::chrono::milliseconds total) {
        budgets_.emplace(++lastKey_, total);
        return lastKey_;
    }
    void end(std::uint64_t key) { budgets_.erase(key); }

    // What a read may still take; nothing when no budget is in force.
    std::optional<Duration> left() const {
        if (budgets_.empty()) return std::nullopt;
        return std::min_element(budgets_.begin(), budgets_.end(),
                                [](const auto& lhs, const auto& rhs) { return lhs.second < rhs.second; })
            ->second;
    }
    bool isUsedUp() const {
        const auto remaining = left();
        return remaining && *remaining <= Duration::zero();
    }
    void spend(Duration duration) {
        for (auto& [key, remaining] : budgets_) remaining = std::max(Duration::zero(), remaining - duration);
    }

private:
    std::uint64_t lastKey_ = 0;
    std::map<std::uint64_t, Duration> budgets_;
};

}  // namespace mirvel
