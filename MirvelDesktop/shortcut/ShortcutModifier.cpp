/*
 * Translates a modifier into its on-screen name and flag bit, and a key code into its modifier.
 * The first two switches have no default, so a compiler that checks enum switches can point out a
 * modifier added without a case; the returns after them serve values outside the enum.
 */
#include "shortcut/ShortcutModifier.h"

#include "platform/InputEvent.h"
#include "platform/KeyboardEvents.h"

namespace mirvel {

std::string_view displayName(ShortcutModifier modifier) {
    switch (modifier) {
    case ShortcutModifier::command: return "Super";
    case ShortcutModifier::shift: return "Shift";
    case ShortcutModifier::option: return "Alt";
    case ShortcutModifier::control: return "Ctrl";
    }
    return {};
}

std::uint64_t flagBit(ShortcutModifier modifier) {
    switch (modifier) {
    case ShortcutModifier::command: return modifierFlags::command;
    case ShortcutModifier::shift: return modifierFlags::shift;
    case ShortcutModifier::option: return modifierFlags::option;
    case ShortcutModifier::control: return modifierFlags::control;
    }
    return 0;
}

std::optional<ShortcutModifier> shortcutModifierFromKeyCode(std::uint16_t keyCode) {
    switch (keyCode) {
    // Left and right keys give one modifier, so one tap of each can make up a double tap.
    case virtual_key::command:
    case virtual_key::rightCommand: return ShortcutModifier::command;
    case virtual_key::shift:
    case virtual_key::rightShift: return ShortcutModifier::shift;
    case virtual_key::option:
    case virtual_key::rightOption: return ShortcutModifier::option;
    case virtual_key::control:
    case virtual_key::rightControl: return ShortcutModifier::control;
    default: return std::nullopt;
    }
}

}  // namespace mirvel
