#pragma once

#include <cstdint>
#include <optional>

namespace mirvel {

// Device-independent modifier bits of an input event. They keep the values that stored
// shortcuts use, so recorded shortcuts stay readable whatever keyboard produced them; the live
// platform form translates its own modifier state into these bits.
namespace modifierFlags {
inline constexpr std::uint64_t capsLock = 0x10000;
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t function = 0x800000;
// The four modifiers a shortcut can hold.
inline constexpr std::uint64_t shortcutModifiers = shift | control | option | command;
}  // namespace modifierFlags

// The key code of a key-down or flags-changed event for a key that has no virtual key code: it
// still breaks a modifier double tap, and no shortcut can be recorded with it.
inline constexpr std::uint16_t unmappedVirtualKeyCode = 0xFFFF;

// Event types, numbered as the bit each one occupies in an event mask.
enum class InputEventType : std::uint8_t {
    leftMouseDown = 1,
    rightMouseDown = 3,
    keyDown = 10,
    flagsChanged = 12,
    otherMouseDown = 25,
};

using InputEventMask = std::uint64_t;

constexpr InputEventMask eventMask(InputEventType type) { return InputEventMask{1} << static_cast<unsigned>(type); }

namespace inputEventMask {
// Key-down and flags-changed events: what a modifier double tap is recognised from.
inline constexpr InputEventMask keysAndFlags = eventMask(InputEventType::keyDown) | eventMask(InputEventType::flagsChanged);
// A press of any mouse button.
inline constexpr InputEventMask mouseDown = eventMask(InputEventType::leftMouseDown) |
                                            eventMask(InputEventType::rightMouseDown) |
                                            eventMask(InputEventType::otherMouseDown);
}  // namespace inputEventMask

// One keyboard or mouse event as the event monitors and the shortcut recorder see it.
struct InputEvent {
    InputEventType type = InputEventType::keyDown;
    // Virtual key code of the key (key-down and flags-changed events; 0 for mouse events).
    // Flags-changed events carry the code of the modifier key that went down or up.
    std::uint16_t keyCode = 0;
    // The modifierFlags bits held after the event.
    std::uint64_t modifierFlags = 0;
    // Seconds on a monotonic clock (time since system start-up), the same clock for every event,
    // so that differences between events measure real time.
    double timestamp = 0;
    // The native id of the window of Mirvel's that received the event: one of its own top-level
    // windows (QWindow::winId()), or the root window for a key that one of its global hot keys
    // took; absent for events that went to another application.
    std::optional<std::uintptr_t> windowId;

    bool operator==(const InputEvent&) const = default;
};

}  // namespace mirvel
