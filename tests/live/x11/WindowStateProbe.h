#pragma once

#include <QRect>

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirvel::testing {

// Reads what the window manager and the X server say about windows, on a connection of the
// test's own.
class WindowStateProbe {
public:
    WindowStateProbe();
    ~WindowStateProbe();
    WindowStateProbe(const WindowStateProbe&) = delete;
    WindowStateProbe& operator=(const WindowStateProbe&) = delete;

    // The window of the process among the manager's _NET_CLIENT_LIST.
    std::optional<std::uintptr_t> clientWindowOf(pid_t processIdentifier) const;
    // The manager's _NET_ACTIVE_WINDOW.
    std::optional<std::uintptr_t> activeWindow() const;
    // The window holding the keyboard focus.
    std::uintptr_t inputFocus() const;
    bool isViewable(std::uintptr_t window) const;
    // Whether the window asks for the keyboard in either of the ICCCM's ways: its input hint set,
    // or WM_TAKE_FOCUS among its protocols.
    bool asksForTheKeyboard(std::uintptr_t window) const;
    // The group leader the window's WM_HINTS name; nothing when they name none.
    std::optional<std::uintptr_t> windowGroup(std::uintptr_t window) const;
    // Whether the window's _NET_WM_STATE holds the state ("_NET_WM_STATE_ABOVE").
    bool hasState(std::uintptr_t window, const std::string& state) const;
    // Where the window is on the screen as the server has it, whatever its toolkit believes.
    QRect geometry(std::uintptr_t window) const;
    // Whether a client holds the pointer, as the window manager does while it moves a window.
    bool pointerIsGrabbed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirvel::testing
