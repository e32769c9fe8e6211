#pragma once

#include "platform/AccessibilityElement.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>

namespace mirvel {

// The entry points into the accessibility trees of the desktop. Both calls are synchronous
// and cheap: they make handles and read nothing yet.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // The desktop-wide element: its "AXFocusedUIElement" and "AXFocusedApplication" are the
    // focus of whichever application holds it.
    virtual AccessibilityElementRef systemWideElement() const = 0;
    // The root element of the application with this process id (its "AXFocusedUIElement" and
    // "AXFocusedWindow" are that application's own focus).
    virtual AccessibilityElementRef applicationElement(pid_t processIdentifier) const = 0;

    // Bounds the time that the reads which follow may take together, counted over the reads
    // themselves and never over the pauses between them: once it is used up a read answers
    // nothing at once, and a read that would overrun it is cut short. Bounds started by
    // operations that overlap all hold, each until the key it returns ends it; one set aside
    // bounds no read until it is taken up again, and keeps what it had left.
    virtual std::uint64_t startReadTimeBudget(std::chrono::milliseconds total) = 0;
    virtual void endReadTimeBudget(std::uint64_t key) = 0;
    virtual void setReadTimeBudgetAside(std::uint64_t key, bool aside) = 0;
};

}  // namespace mirvel
