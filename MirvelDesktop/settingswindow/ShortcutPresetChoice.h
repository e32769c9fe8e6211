#pragma once

#include "core/EnumNames.h"
#include "shortcut/ShortcutDescriptor.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The entries of the shortcut menu: three ready shortcuts, and the recorder. The ready ones are
// combinations that the common window managers leave free (Alt+Space opens the window menu on
// most of them, so none is offered).
enum class ShortcutPresetChoice { commandShiftL, controlOptionSpace, doubleTapOption, custom };

template <>
struct EnumNames<ShortcutPresetChoice> {
    static constexpr std::array<std::pair<ShortcutPresetChoice, std::string_view>, 4> cases{{
        {ShortcutPresetChoice::commandShiftL, "commandShiftL"},
        {ShortcutPresetChoice::controlOptionSpace, "controlOptionSpace"},
        {ShortcutPresetChoice::doubleTapOption, "doubleTapOption"},
        {ShortcutPresetChoice::custom, "custom"},
    }};
};

// The shortcut a preset stands for; nothing for the custom entry. The double tap of Option is
// the default shortcut, so a new installation shows that preset.
std::optional<ShortcutDescriptor> presetShortcut(ShortcutPresetChoice choice);

// The menu title: the preset shortcut's display text ("Super+Shift+L",
// "Alt+Ctrl+Space", "Double-tap Alt"), or "Custom".
std::string title(ShortcutPresetChoice choice);

// The first preset equal to the shortcut, in menu order; nothing when it equals none.
std::optional<ShortcutPresetChoice> presetMatching(const ShortcutDescriptor& shortcut);

}  // namespace mirvel
