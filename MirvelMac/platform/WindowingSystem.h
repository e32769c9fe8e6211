#pragma once

#include <cstdint>

namespace mirvel {

// What the window manager does for Mirvel's own windows. Main thread only.
class WindowingSystem {
public:
    virtual ~WindowingSystem() = default;

    // Asks the window manager to raise and focus one of Mirvel's top-level windows (its native
    // id), as a request on the user's behalf, which managers do not refuse as focus stealing.
    // Returns at once with whether the request was sent; the switch happens later, if at all.
    virtual bool requestActivation(std::uintptr_t windowId) = 0;
    // Whether Mirvel is the active application: one of its windows has the keyboard focus.
    virtual bool isApplicationActive() const = 0;
    // Whether a compositing manager runs, so that windows can have translucent areas.
    virtual bool isCompositing() const = 0;
};

}  // namespace mirvel
