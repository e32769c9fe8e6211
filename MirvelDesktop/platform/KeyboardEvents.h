#pragma once

#include "platform/InputEvent.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirvel {

// Keys by their virtual key codes on the reference keyboard layout; the live form translates
// them to the desktop's key codes.
namespace virtual_key {
inline constexpr std::uint16_t c = 8;
inline constexpr std::uint16_t v = 9;
inline constexpr std::uint16_t rightCommand = 54;
inline constexpr std::uint16_t command = 55;
inline constexpr std::uint16_t shift = 56;
inline constexpr std::uint16_t capsLock = 57;
inline constexpr std::uint16_t option = 58;
inline constexpr std::uint16_t control = 59;
inline constexpr std::uint16_t rightShift = 60;
inline constexpr std::uint16_t rightOption = 61;
inline constexpr std::uint16_t rightControl = 62;
}  // namespace virtual_key

// The modifier bit a key stands for; nothing for a key that is no modifier. The event monitors
// hear a modifier going down or up as a flags-changed event, and any other key's press as a
// key-down, whoever pressed it (a synthesized key included).
constexpr std::optional<std::uint64_t> modifierFlagOfKey(std::uint16_t keyCode) {
    switch (keyCode) {
    case virtual_key::command:
    case virtual_key::rightCommand: return modifierFlags::command;
    case virtual_key::shift:
    case virtual_key::rightShift: return modifierFlags::shift;
    case virtual_key::option:
    case virtual_key::rightOption: return modifierFlags::option;
    case virtual_key::control:
    case virtual_key::rightControl: return modifierFlags::control;
    case virtual_key::capsLock: return modifierFlags::capsLock;
    default: return std::nullopt;
    }
}

// Modifier bits of a synthesized event: the same bits input events carry.
namespace modifier_flag {
inline constexpr std::uint64_t command = modifierFlags::command;
}  // namespace modifier_flag

struct KeyEvent {
    std::uint16_t keyCode = 0;
    bool keyDown = false;
    std::uint64_t flags = 0;
    bool operator==(const KeyEvent&) const = default;
};

// Synthesized key presses into whichever application is frontmost, and the keyboard's state.
// Command+C and Command+V are posted as such; the live form turns Command into the desktop's
// own shortcut modifier (and the terminal's variant where a plain one would interrupt).
class KeyboardEvents {
public:
    virtual ~KeyboardEvents() = default;

    // Whether the key is held now, in the combined state of every keyboard. Synchronous.
    virtual bool isKeyDown(std::uint16_t keyCode) const = 0;
    // Posts the events in order without pauses. All or nothing: false when any of them cannot
    // be made, and then none is posted. Returns once they are queued, not when they are handled.
    virtual bool post(const std::vector<KeyEvent>& events) = 0;
};

}  // namespace mirvel
