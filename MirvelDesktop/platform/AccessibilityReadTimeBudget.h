#pragma once

#include "platform/Accessibility.h"

#include <chrono>
#include <cstdint>
#include <utility>

namespace mirvel {

// Holds a bound on the time of the accessibility reads for as long as it lives.
class AccessibilityReadTimeBudget {
public:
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
    Accessibility* accessibility_;
    std::uint64_t key_;
};

}  // namespace mirvel
