/*
 * Converts the shortcut record to and from stored JSON, and makes it from key events, on-screen
 * text from it and a hash of it. fromJson checks number ranges but not whether the fields fit the
 * kind, so tappedModifier and displayText must cope with mismatched fields. The table in keyNames
 * both names keys on screen and decides which keys fromEvent accepts.
 */
#include "shortcut/ShortcutDescriptor.h"

#include <cmath>
#include <limits>

namespace mirvel {
namespace {

using json::Json;

// A non-negative whole number no larger than `maximum`; a whole number written with a fraction
// ("37.0") counts, as it does for every other stored integer.
std::optional<std::uint64_t> readUnsigned(const Json& value, std::uint64_t maximum) {
    std::uint64_t number = 0;
    if (value.is_number_unsigned()) {
        number = value.get<std::uint64_t>();
    } else if (value.is_number_integer()) {
        const std::int64_t signedNumber = value.get<std::int64_t>();
        if (signedNumber < 0) return std::nullopt;
        number = static_cast<std::uint64_t>(signedNumber);
    } else if (value.is_number_float()) {
        const double floating = value.get<double>();
        // The bound is 2^64 itself, since the largest 64-bit integer has no exact double. Together
        // the tests refuse infinity, NaN (which never equals its own truncation) and 1.5, so the
        // cast below stays in range.
        if (floating < 0 || floating >= 18446744073709551616.0 || std::trunc(floating) != floating) return std::nullopt;
        number = static_cast<std::uint64_t>(floating);
    } else {
        return std::nullopt;
    }
    // Refusing here keeps the narrowing cast in fromJson exact: 4294967296 as a key code gives
    // nothing instead of wrapping to 0.
    if (number > maximum) return std::nullopt;
    return number;
}

constexpr std::uint64_t keyCodeMaximum = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t flagsMaximum = std::numeric_limits<std::uint64_t>::max();

}  // namespace

ShortcutDescriptor ShortcutDescriptor::defaultShortcut() {
    return {
        .kind = ShortcutDescriptorKind::doubleTapModifier,
        .modifierFlagsRawValue = modifierFlags::option,
        .modifierTapRawValue = std::string(enumName(ShortcutModifier::option)),
    };
}

const std::map<std::uint32_t, std::string_view>& ShortcutDescriptor::keyNames() {
    static const std::map<std::uint32_t, std::string_view> names{
        {0, "A"},  {11, "B"}, {8, "C"},  {2, "D"},  {14, "E"}, {3, "F"},      {5, "G"},       {4, "H"},
        {34, "I"}, {38, "J"}, {40, "K"}, {37, "L"}, {46, "M"}, {45, "N"},     {31, "O"},      {35, "P"},
        {12, "Q"}, {15, "R"}, {1, "S"},  {17, "T"}, {32, "U"}, {9, "V"},      {13, "W"},      {7, "X"},
        {16, "Y"}, {6, "Z"},  {29, "0"}, {18, "1"}, {19, "2"}, {20, "3"},     {21, "4"},      {23, "5"},
        {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"}, {49, "Space"}, {36, "Return"}, {48, "Tab"},
    };
    return names;
}

std::optional<ShortcutModifier> ShortcutDescriptor::tappedModifier() const {
    // A stored name decides alone: an unknown one gives nothing, even if the flags hold a single
    // modifier.
    if (modifierTapRawValue) return enumFromName<ShortcutModifier>(*modifierTapRawValue);
    const std::uint64_t held = modifierFlagsRawValue & modifierFlags::shortcutModifiers;
    for (const auto& [modifier, name] : EnumNames<ShortcutModifier>::cases) {
        // Equality rather than a bit test: flags with both Shift and Option must name no modifier,
        // not the first that matches.
        if (held == flagBit(modifier)) return modifier;
    }
    return std::nullopt;
}

std::string ShortcutDescriptor::displayText() const {
    if (kind == ShortcutDescriptorKind::doubleTapModifier) {
        const auto modifier = tappedModifier();
        if (!modifier) return "Double-tap";
        return "Double-tap " + std::string(displayName(*modifier));
    }
    if (!keyCode) return "?";
    // Modifiers in the order shortcuts have always been shown in (Command, Shift, Option,
    // Control), not the desktop's usual Ctrl-first order.
    std::string text;
    // The order of the EnumNames cases is the order on screen, so reordering them changes the
    // text: Control and Option with key code 36 read "Alt+Ctrl+Return". A key code missing from
    // the table reads as "?" after the modifiers.
    for (const auto& [modifier, caseName] : EnumNames<ShortcutModifier>::cases) {
        if ((modifierFlagsRawValue & flagBit(modifier)) == 0) continue;
        text += displayName(modifier);
        text += '+';
    }
    const auto name = keyNames().find(*keyCode);
    text += name == keyNames().end() ? std::string_view("?") : name->second;
    return text;
}

std::optional<ShortcutDescriptor> ShortcutDescriptor::fromEvent(const InputEvent& event) {
    // Other flag bits are masked off, so they cannot make two recordings of one combination
    // unequal.
    const std::uint64_t held = event.modifierFlags & modifierFlags::shortcutModifiers;
    if (held == 0 || !keyNames().contains(event.keyCode)) return std::nullopt;
    return ShortcutDescriptor{.kind = ShortcutDescriptorKind::hotKey, .keyCode = event.keyCode, .modifierFlagsRawValue = held};
}

Json ShortcutDescriptor::toJson() const {
    Json object = json::ObjectWriter().set("kind", kind).setIfPresent("modifierTapRawValue", modifierTapRawValue).take();
    if (keyCode) object["keyCode"] = *keyCode;
    // Written even when zero, because fromJson refuses a record without it.
    object["modifierFlagsRawValue"] = modifierFlagsRawValue;
    return object;
}

std::optional<ShortcutDescriptor> ShortcutDescriptor::fromJson(const Json& value) {
    json::ObjectReader reader(value);
    const auto storedKind = reader.optional<ShortcutDescriptorKind>("kind");
    const Json* storedKeyCode = reader.find("keyCode");
    const Json* storedFlags = reader.find("modifierFlagsRawValue");
    if (!reader.ok()) return std::nullopt;

    // An explicit null counts as no key code, the same as a missing entry.
    const bool keyCodePresent = storedKeyCode != nullptr && !storedKeyCode->is_null();
    // Records written before double taps existed had no kind and always a key code.
    if (!storedKind && !keyCodePresent) return std::nullopt;
    if (storedFlags == nullptr) return std::nullopt;
    const auto flags = readUnsigned(*storedFlags, flagsMaximum);
    if (!flags) return std::nullopt;

    ShortcutDescriptor descriptor{.modifierFlagsRawValue = *flags};
    if (keyCodePresent) {
        const auto code = readUnsigned(*storedKeyCode, keyCodeMaximum);
        if (!code) return std::nullopt;
        descriptor.keyCode = static_cast<std::uint32_t>(*code);
    }
    // Without a kind the record stays a hot key, and a tap name in it is ignored. The reader is
    // asked again after the name, since its earlier check came before that read.
    if (storedKind) {
        descriptor.kind = *storedKind;
        descriptor.modifierTapRawValue = reader.optional<std::string>("modifierTapRawValue");
        if (!reader.ok()) return std::nullopt;
    }
    return descriptor;
}

}  // namespace mirvel

std::size_t std::hash<mirvel::ShortcutDescriptor>::operator()(const mirvel::ShortcutDescriptor& descriptor) const noexcept {
    // The four fields that operator== compares all take part, so equal descriptors hash alike.
    // Leaving out a field costs only collisions, but mixing in something that operator== ignores
    // would break lookups.
    std::size_t seed = std::hash<int>{}(static_cast<int>(descriptor.kind));
    const auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<std::optional<std::uint32_t>>{}(descriptor.keyCode));
    combine(std::hash<std::uint64_t>{}(descriptor.modifierFlagsRawValue));
    combine(std::hash<std::optional<std::string>>{}(descriptor.modifierTapRawValue));
    return seed;
}
