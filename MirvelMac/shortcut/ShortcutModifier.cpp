/*
 * Translates between shortcut modifiers and the values around them: a name to show, a flag bit,
 * and the key codes that lead back to a modifier. The functions are independent, stateless
 * switches.
 */
#include "shortcut/ShortcutModifier.h"

#include "platform/InputEvent.h"

namespace mirvel {

std::string_view displayName(ShortcutModifier modifier) {
    switch (modifier) {
    case ShortcutModifier::command: return "Command";
    case ShortcutModifier::shift: return "Shift";
    case ShortcutModifier::option: return "Option";
    case ShortcutModifier::control: return "Control";
    }
    // Reached only by a value outside the four cases, which gets an empty name.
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

// Two key codes share each modifier, so 56 and 60 both give shift and the result no longer tells
// which was pressed.
std::optional<ShortcutModifier> shortcutModifierFromKeyCode(std::uint16_t keyCode) {
    switch (keyCode) {
    case 54:
    case 55: return ShortcutModifier::command;
    case 56:
    case 60: return ShortcutModifier::shift;
    case 58:
    case 61: return ShortcutModifier::option;
    case 59:
    case 62: return ShortcutModifier::control;
    default: return std::nullopt;
    }
}

}  // namespace mirvel
