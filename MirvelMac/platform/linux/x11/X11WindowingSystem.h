#pragma once

#include "platform/WindowingSystem.h"

#include <memory>

namespace mirvel {

class X11Connection;
class X11DesktopWindows;

// Activation through the window manager's _NET_ACTIVE_WINDOW (raise and focus without one),
// the active state from the toolkit's focus, and compositing from the manager's selection.
class X11WindowingSystem final : public WindowingSystem {
public:
    // Throws PlatformError when no display is reachable.
    X11WindowingSystem();
    ~X11WindowingSystem() override;

    bool requestActivation(std::uintptr_t windowId) override;
    bool isApplicationActive() const override;
    bool isCompositing() const override;

private:
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11DesktopWindows> windows_;
};

}  // namespace mirvel
