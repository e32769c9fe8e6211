#pragma once

#include "platform/InputEvent.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace mirvel {

// Identifies one installed monitor, for its removal.
struct EventMonitorToken {
    std::uint64_t value = 0;

    auto operator<=>(const EventMonitorToken&) const = default;
};

// Observes keyboard and mouse events anywhere on the desktop without taking them away from
// their target. Used for modifier double taps (key-down and flags-changed events) and for
// clicks outside a floating panel (mouse-down events).
//
// Every event belongs to exactly one side: "local" when it goes to Mirvel itself, "global"
// otherwise. A key goes to Mirvel while a Mirvel window has the keyboard focus, and when one of
// Mirvel's own global hot keys takes it (it then reaches no other application, nor does any key
// pressed until the hot key's own key is let go); a click goes to Mirvel when it lands on a
// Mirvel window. A monitor of one side never sees the other side's events, so a caller that
// installs both sees each event once.
//
// Contract of every form:
// - All calls, and every handler call, happen on the main thread.
// - A handler receives only the event types in its mask, in the order they happened, and never
//   changes or swallows the event.
// - Flags-changed events are produced once per modifier key that goes down or up: Shift,
//   Control, Option, Command and Caps Lock, left and right keys apart by key code, and every
//   other key that the keyboard's map makes a modifier (the likes of AltGr, Mode_switch, Hyper,
//   Meta, Num Lock), with unmappedVirtualKeyCode where the key has no virtual key code. Their
//   modifierFlags are the state after the change; a modifier without a flag changes none. The
//   keyboard's map is followed as it or the layout changes. Key-down events are produced for
//   every key that is no modifier, with unmappedVirtualKeyCode for keys that have no virtual
//   key code; auto-repeated key-downs may be delivered.
// - Timestamps come from the event source (on X11 the server time), not from the moment of
//   delivery, so a busy main thread does not stretch a double tap.
// - Handlers may add and remove monitors, including their own, while being called; a removed
//   monitor's handler is not called again, not even for an event already being delivered.
// - Removing an unknown or already removed token does nothing.
class EventMonitors {
public:
    using Handler = std::function<void(const InputEvent&)>;

    virtual ~EventMonitors() = default;

    // Events that go to other applications. Nothing when the platform cannot monitor them (no
    // display, no input extension).
    virtual std::optional<EventMonitorToken> addGlobalMonitor(InputEventMask mask, Handler handler) = 0;
    // Events that go to Mirvel's own windows; the event is delivered to its target afterwards.
    virtual std::optional<EventMonitorToken> addLocalMonitor(InputEventMask mask, Handler handler) = 0;
    virtual void removeMonitor(EventMonitorToken token) = 0;
};

}  // namespace mirvel
