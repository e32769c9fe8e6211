#pragma once

#include "platform/AccessibilityElement.h"

#include <sys/types.h>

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
};

}  // namespace mirvel
