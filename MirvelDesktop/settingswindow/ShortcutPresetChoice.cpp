/*
 * Translates between menu choices and shortcuts. presetShortcut is the single source: title takes
 * its text from it, and presetMatching calls it for each choice in turn, so a preset changed there
 * changes in all three.
 */
#include "settingswindow/ShortcutPresetChoice.h"

#include "platform/InputEvent.h"

namespace mirvel {
namespace {

constexpr std::uint32_t lKeyCode = 37;
constexpr std::uint32_t spaceKeyCode = 49;

}  // namespace

std::optional<ShortcutDescriptor> presetShortcut(ShortcutPresetChoice choice) {
    switch (choice) {
    case ShortcutPresetChoice::commandShiftL:
        return ShortcutDescriptor{.kind = ShortcutDescriptorKind::hotKey,
                                  .keyCode = lKeyCode,
                                  .modifierFlagsRawValue = modifierFlags::command | modifierFlags::shift};
    case ShortcutPresetChoice::controlOptionSpace:
        return ShortcutDescriptor{.kind = ShortcutDescriptorKind::hotKey,
                                  .keyCode = spaceKeyCode,
                                  .modifierFlagsRawValue = modifierFlags::control | modifierFlags::option};
    case ShortcutPresetChoice::doubleTapOption: return ShortcutDescriptor::defaultShortcut();
    case ShortcutPresetChoice::custom: return std::nullopt;
    }
    // Reached only by a value outside the enum, which is treated like custom.
    return std::nullopt;
}

std::string title(ShortcutPresetChoice choice) {
    const auto shortcut = presetShortcut(choice);
    return shortcut ? shortcut->displayText() : "Custom";
}

std::optional<ShortcutPresetChoice> presetMatching(const ShortcutDescriptor& shortcut) {
    for (const auto& [choice, name] : EnumNames<ShortcutPresetChoice>::cases) {
        // The custom entry yields an empty optional, which never equals a real shortcut, so custom
        // is never returned as a match; callers fall back to it themselves.
        if (presetShortcut(choice) == shortcut) return choice;
    }
    return std::nullopt;
}

}  // namespace mirvel
