#pragma once

#include "core/EnumNames.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mirvel {

// A modifier key that can be double-tapped or held with a hot key.
enum class ShortcutModifier { command, shift, option, control };

template <>
struct EnumNames<ShortcutModifier> {
    static constexpr std::array<std::pair<ShortcutModifier, std::string_view>, 4> cases{{
        {ShortcutModifier::command, "command"},
        {ShortcutModifier::shift, "shift"},
        {ShortcutModifier::option, "option"},
        {ShortcutModifier::control, "control"},
    }};
};

// The key the modifier is bound to on this desktop: "Super" (Command), "Shift", "Alt" (Option)
// or "Ctrl" (Control).
std::string_view displayName(ShortcutModifier modifier);

// The modifier's bit in an event's modifierFlags.
std::uint64_t flagBit(ShortcutModifier modifier);

// The modifier that a physical key belongs to (left and right keys alike); nothing for every
// other key, Caps Lock and the function key included.
std::optional<ShortcutModifier> shortcutModifierFromKeyCode(std::uint16_t keyCode);

}  // namespace mirvel
