#pragma once

#include "platform/linux/x11/X11Connection.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// The desktop's application windows as the window manager publishes them (EWMH), with a
// fallback to the input focus and the window tree when no window manager runs.
class X11DesktopWindows {
public:
    struct WindowClass {
        std::string instance;
        std::string className;
        bool operator==(const WindowClass&) const = default;
    };

    explicit X11DesktopWindows(const X11Connection& connection) : connection_(connection) {}

    // The application window that has the keyboard: the manager's active window, else the
    // client window holding the input focus (or under the pointer while focus follows it).
    std::optional<Window> activeWindow() const;
    // Application windows, bottom to top when the manager tells the stacking order.
    std::vector<Window> clientWindows() const;

    std::optional<pid_t> processIdentifier(Window window) const;
    std::optional<WindowClass> windowClass(Window window) const;
    std::optional<std::string> applicationIdentifier(Window window) const;

    // Asks the manager to activate the window; without one, raises and focuses it directly.
    bool requestActivation(Window window) const;

private:
    bool hasWindowManager() const;
    std::optional<Window> focusedClientWindow() const;
    std::optional<Window> clientWindowWithin(Window window, int depth) const;
    std::optional<Window> topLevelAncestor(Window window) const;
    std::vector<Window> windowList(Window window, const char* property) const;
    std::optional<std::string> textProperty(Window window, const char* property) const;

    const X11Connection& connection_;
};

}  // namespace mirvel
