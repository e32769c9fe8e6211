#pragma once

#include "platform/Accessibility.h"

#include <chrono>
#include <cstdint>
#include <utility>

namespace mirvel {

// Holds a bound on the time of the accessibility reads for as long as it lives.
class AccessibilityReadTimeBudget {
public:
    // The bound set aside for as long as it lives, while its operation waits: the reads made
    // meanwhile are another operation's. Without a bound it does nothing.
    class Aside {
    public:
        explicit Aside(const AccessibilityReadTimeBudget* budget) : budget_(budget) {
            if (budget_) budget_->markAside(true);
        }
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;
        ~Aside() {
            if (budget_) budget_->markAside(false);
        }

    private:
        const AccessibilityReadTimeBudget* budget_;
    };

    AccessibilityReadTimeBudget(Accessibility& accessibility, std::chrono::milliseconds total)
        : accessibility_(&accessibility), key_(accessibility.startReadTimeBudget(total)) {}
    AccessibilityReadTimeBudget(AccessibilityReadTimeBudget&& other) noexcept
        : accessibility_(std::exchange(other.accessibility_, nullptr)), key_(other.key_) {}
    AccessibilityReadTimeBudget(const AccessibilityReadTimeBudget&) = delete;
    AccessibilityReadTimeBudget& operator=(const AccessibilityReadTimeBudget&) = delete;
    AccessibilityReadTimeBudget& operator=(AccessibilityReadTimeBudget&&) = delete;
    ~AccessibilityReadTimeBudget() {
        if (accessibility_) accessibility_->endReadTimeBudget(key_);
    }

private:
    void markAside(bool aside) const {
        if (accessibility_) accessibility_->setReadTimeBudgetAside(key_, aside);
    }

    Accessibility* accessibility_;
    std::uint64_t key_;
};

}  // namespace mirvel
