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
// An operation that waits (for its turn at the pasteboard, for a copy, for a pause) sets its
// budget aside meanwhile: the reads of others made then are none of its own.
class ReadTimeAccount {
public:
    using Duration = std::chrono::steady_clock::duration;

    std::uint64_t start(std::chrono::milliseconds total) {
        budgets_.emplace(++lastKey_, Budget{total});
        return lastKey_;
    }
    void end(std::uint64_t key) { budgets_.erase(key); }
    // An unknown or ended key changes nothing.
    void setAside(std::uint64_t key, bool aside) {
        if (const auto found = budgets_.find(key); found != budgets_.end()) found->second.aside = aside;
    }

    // What a read may still take; nothing when no budget is in force.
    std::optional<Duration> left() const {
        std::optional<Duration> tightest;
        for (const auto& [key, budget] : budgets_) {
            if (!budget.aside) tightest = std::min(tightest.value_or(budget.remaining), budget.remaining);
        }
        return tightest;
    }
    bool isUsedUp() const {
        const auto remaining = left();
        return remaining && *remaining <= Duration::zero();
    }
    void spend(Duration duration) {
        for (auto& [key, budget] : budgets_) {
            if (!budget.aside) budget.remaining = std::max(Duration::zero(), budget.remaining - duration);
        }
    }

private:
    struct Budget {
        Duration remaining;
        bool aside = false;
    };

    std::uint64_t lastKey_ = 0;
    std::map<std::uint64_t, Budget> budgets_;
};

}  // namespace mirvel
