#pragma once

#include "core/EnumNames.h"
#include "core/Json.h"
#include "platform/InputEvent.h"
#include "shortcut/ShortcutModifier.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

enum class ShortcutDescriptorKind { hotKey, doubleTapModifier };

template <>
struct EnumNames<ShortcutDescriptorKind> {
    static constexpr std::array<std::pair<ShortcutDescriptorKind, std::string_view>, 2> cases{{
        {ShortcutDescriptorKind::hotKey, "hotKey"},
        {ShortcutDescriptorKind::doubleTapModifier, "doubleTapModifier"},
    }};
};

// The one global shortcut: a hot key (a key held with modifiers) or a double tap of one
// modifier. Key codes and modifier bits are the virtual key codes and modifierFlags bits of
// InputEvent.h, the values the stored preference has always held. No invariant ties the fields
// to the kind: hand-edited or older preferences may disagree, and every reader copes.
struct ShortcutDescriptor {
    ShortcutDescriptorKind kind = ShortcutDescriptorKind::hotKey;
    // The hot key's key; absent for a double tap.
    std::optional<std::uint32_t> keyCode;
    // Hot key: the modifiers held with the key. Double tap: the bit of the tapped modifier.
    std::uint64_t modifierFlagsRawValue = 0;
    // Double tap: the tapped ShortcutModifier's case name; absent for a hot key.
    std::optional<std::string> modifierTapRawValue;

    bool operator==(const ShortcutDescriptor&) const = default;

    // A double tap of Option.
    static ShortcutDescriptor defaultShortcut();

    // The keys a hot key can be recorded with, by key code, and the only keys named on screen.
    static const std::map<std::uint32_t, std::string_view>& keyNames();

    // The modifier a double tap names: the tap name when there is one (exact case name),
    // otherwise the one modifier bit of the flags. Nothing when they name none.
    std::optional<ShortcutModifier> tappedModifier() const;

    // The shortcut as the keys it is bound to on this desktop: "Super+Shift+L", "Alt+Space",
    // "Double-tap Alt"; "?" or "Double-tap" when the fields name nothing. The one text every
    // window shows a shortcut with.
    std::string displayText() const;

    // The hot key a key event names: one of keyNames() held with at least one modifier.
    static std::optional<ShortcutDescriptor> fromEvent(const InputEvent& event);

    json::Json toJson() const;
    // Nothing when the value is not a descriptor; a record without "kind" is an older hot key.
    static std::optional<ShortcutDescriptor> fromJson(const json::Json& value);
};

}  // namespace mirvel

template <>
struct std::hash<mirvel::ShortcutDescriptor> {
    std::size_t operator()(const mirvel::ShortcutDescriptor& descriptor) const noexcept;
};
