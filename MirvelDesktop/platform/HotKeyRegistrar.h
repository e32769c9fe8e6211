#pragma once

#include <cstdint>
#include <functional>

namespace mirvel {

// Names one registered hot key: a four-character signature (first character in the most
// significant byte) and a number.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    bool operator==(const HotKeyID&) const = default;
};

// Registers key combinations that fire while any application is frontmost.
//
// Keys are given as virtual key codes and modifiers as the modifierFlags bits of InputEvent.h
// (Shift, Control, Option, Command; every other bit is ignored); the live form translates them
// into the keyboard's own terms and back.
//
// Statuses: 0 means success; takenStatus means that another program holds the combination
// already; any other value is the platform's own status, logged unchanged (on X11 the X error
// code, or a negative value when there is no display or the keyboard cannot produce the key).
//
// Contract of every form:
// - All calls, and every handler call, happen on the main thread.
// - The pressed handler is called once per physical press of a registered combination, with
//   the id it was registered under; auto-repeat and releases are not reported. The press is
//   taken away from the focused application, as a system-wide shortcut must be.
// - The combination matches whatever the state of Caps Lock and Num Lock.
// - Registering an id that is registered already replaces the earlier combination once the new
//   one is granted; a refused registration leaves the earlier combination in force.
// - Unregistering an id that is not registered, or removing a handler that is not installed,
//   does nothing.
class HotKeyRegistrar {
public:
    using PressedHandler = std::function<void(HotKeyID)>;

    // The status of a combination that another program holds (X11's BadAccess).
    static constexpr int takenStatus = 10;

    virtual ~HotKeyRegistrar() = default;

    // Installs the one handler for hot-key presses, replacing an installed one; the status.
    virtual int installPressedHandler(PressedHandler handler) = 0;
    virtual void removePressedHandler() = 0;

    // Arms the combination system-wide; the status.
    virtual int registerHotKey(std::uint32_t keyCode, std::uint64_t modifierFlags, HotKeyID id) = 0;
    virtual void unregisterHotKey(HotKeyID id) = 0;
};

}  // namespace mirvel
