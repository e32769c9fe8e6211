#pragma once

#include <cstdint>
#include <functional>

namespace mirvel {

// What the window manager does for Mirvel's own windows. Main thread only.
class WindowingSystem {
public:
    using ActivationHandler = std::function<void(bool isActive)>;

    virtual ~WindowingSystem() = default;

    // Asks the window manager to raise and focus one of Mirvel's top-level windows (its native
    // id), as a request on the user's behalf, which managers do not refuse as focus stealing.
    // Returns at once with whether the request was sent; the switch happens later, if at all.
    virtual bool requestActivation(std::uintptr_t windowId) = 0;
    // Whether Mirvel is the active application: the window that has the keyboard, as the window
    // manager tells it (the one holding the input focus where none runs), is one of Mirvel's.
    virtual bool isApplicationActive() const = 0;
    // Calls the handler on the main thread each time Mirvel becomes or stops being the active
    // application, with the new state. One handler at a time; an empty one stops the calls.
    virtual void setActivationHandler(ActivationHandler handler) = 0;
    // Whether the window manager may give one of Mirvel's top-level windows (its native id) the
    // keyboard. One that does not accept it is never given it, whatever the manager makes of the
    // window mapping, rising or the window that had the keyboard going; an activation requested
    // for it moves nothing. Takes effect before any later request about the window.
    virtual void setAcceptsFocus(std::uintptr_t windowId, bool accepts) = 0;
    // Whether a compositing manager runs, so that windows can have translucent areas.
    virtual bool isCompositing() const = 0;
};

}  // namespace mirvel
