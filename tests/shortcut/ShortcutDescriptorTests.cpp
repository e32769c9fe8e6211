/*
 * Checks how a shortcut is shown as text, built from a key event, converted to and from JSON, and
 * compared and hashed. Tables pair inputs with expected results, and the builders below make the
 * descriptors, including ones whose fields do not belong to their kind, since display and decoding
 * must cope with those. Flags appear in hex in the code and in decimal in JSON: 0x80000 is 524288
 * and 0x120000, Command plus Shift, is 1179648.
 */
#include "shortcut/ShortcutDescriptor.h"
#include "shortcut/ShortcutModifier.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace mirvel {
namespace {

using json::Json;

// An empty keyCode makes a hot key without a key, a state that display and decoding both have to
// handle.
ShortcutDescriptor hotKey(std::optional<std::uint32_t> keyCode, std::uint64_t flags) {
    return {.kind = ShortcutDescriptorKind::hotKey, .keyCode = keyCode, .modifierFlagsRawValue = flags};
}

ShortcutDescriptor doubleTap(std::uint64_t flags, std::optional<std::string> tap) {
    return {.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = flags, .modifierTapRawValue = std::move(tap)};
}

// Fields that disagree with the kind, as hand-edited or older preferences may hold them.
ShortcutDescriptor withKeyCode(ShortcutDescriptor descriptor, std::uint32_t keyCode) {
    descriptor.keyCode = keyCode;
    return descriptor;
}

ShortcutDescriptor withTap(ShortcutDescriptor descriptor, std::string tap) {
    descriptor.modifierTapRawValue = std::move(tap);
    return descriptor;
}

TEST(ShortcutDescriptor, DefaultIsADoubleTapOfOptionStoredWithoutAKeyCode) {
    const auto shortcut = ShortcutDescriptor::defaultShortcut();
    EXPECT_EQ(shortcut, doubleTap(0x80000, "option"));
    EXPECT_EQ(shortcut.displayText(), "Double-tap Alt");
    // Comparing the whole object also shows that the absent key code is left out and not written
    // as null.
    EXPECT_EQ(shortcut.toJson(), Json::parse(R"({"kind":"doubleTapModifier","modifierFlagsRawValue":524288,"modifierTapRawValue":"option"})"));
}

struct DisplayCase {
    const char* label;
    ShortcutDescriptor descriptor;
    std::string expected;
};

TEST(ShortcutDescriptor, DisplayText) {
    // A tap name, when present, decides alone, so an unknown one names no modifier even if the
    // flags hold one. Without a name, the flags are cut to the four modifier bits and must leave
    // exactly one: 0x80000 | 0x10000 | 0x800000 leaves 0x80000, shown as Alt, while 0x120000
    // leaves two. A hot key with an unnamed key still shows its modifiers, as in Super+?, but one
    // without a key code gives a bare ? although the Command bit is set.
    const DisplayCase cases[] = {
        {"tap names each modifier", doubleTap(0, "command"), "Double-tap Super"},
        {"tap shift", doubleTap(0, "shift"), "Double-tap Shift"},
        {"tap control", doubleTap(0, "control"), "Double-tap Ctrl"},
        {"tap name is case-sensitive, flags are not consulted", doubleTap(0x80000, "Option"), "Double-tap"},
        {"unknown tap name", doubleTap(0x80000, "hyper"), "Double-tap"},
        {"no tap name: one flag names it", doubleTap(0x80000, std::nullopt), "Double-tap Alt"},
        {"no tap name: bits outside the four are ignored", doubleTap(0x80000 | 0x10000 | 0x800000, std::nullopt), "Double-tap Alt"},
        {"no tap name: two flags name nothing", doubleTap(0x120000, std::nullopt), "Double-tap"},
        {"no tap name: no flag", doubleTap(0, std::nullopt), "Double-tap"},
        {"tap with a stray key code", withKeyCode(doubleTap(0, "shift"), 37), "Double-tap Shift"},
        {"command shift L", hotKey(37, 0x120000), "Super+Shift+L"},
        {"option space", hotKey(49, 0x80000), "Alt+Space"},
        {"modifiers in command shift option control order", hotKey(40, 0x1c0000), "Super+Alt+Ctrl+K"},
        {"all four", hotKey(36, 0x1e0000), "Super+Shift+Alt+Ctrl+Return"},
        {"hot key without a key code", hotKey(std::nullopt, 0x100000), "?"},
        {"unnamed key", hotKey(122, 0x100000), "Super+?"},
        {"bare key", hotKey(0, 0), "A"},
        {"hot key ignores a tap name", withTap(hotKey(48, 0x40000), "option"), "Ctrl+Tab"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.descriptor.displayText(), testCase.expected) << testCase.label;
    }
}

TEST(ShortcutDescriptor, KeyNamesCoverLettersDigitsAndThreeNamedKeys) {
    const auto& names = ShortcutDescriptor::keyNames();
    // 26 letters, 10 digits and Space, Tab and Return make 39.
    EXPECT_EQ(names.size(), 39u);
    EXPECT_EQ(names.at(0), "A");
    EXPECT_EQ(names.at(6), "Z");
    EXPECT_EQ(names.at(29), "0");
    EXPECT_EQ(names.at(25), "9");
    EXPECT_EQ(names.at(48), "Tab");
    // FromKeyEvent expects a key without a name to be refused, so what is missing from this table
    // matters beyond display.
    EXPECT_FALSE(names.contains(53));
}

struct EventCase {
    const char* label;
    std::uint16_t keyCode;
    std::uint64_t flags;
    std::optional<ShortcutDescriptor> expected;
};

TEST(ShortcutDescriptor, FromKeyEvent) {
    // A hot key needs a named key and at least one of the four modifier bits. In the second case
    // the flags add up to 0x93000a, and cutting them to 0x1e0000 gives 0x120000. Caps Lock or the
    // function key alone leaves zero and so gives no shortcut.
    const EventCase cases[] = {
        {"command shift L", 37, 0x120000, hotKey(37, 0x120000)},
        {"caps lock and device bits are dropped", 37, 0x120000 | 0x10000 | 0x800000 | 0x8 | 0x2, hotKey(37, 0x120000)},
        {"only caps lock", 37, 0x10000, std::nullopt},
        {"only the function key", 37, 0x800000, std::nullopt},
        {"no modifier", 0, 0, std::nullopt},
        {"command F1: key without a name", 122, 0x100000, std::nullopt},
        {"control option K", 40, 0xc0000, hotKey(40, 0xc0000)},
        {"shift alone is a modifier", 49, 0x20000, hotKey(49, 0x20000)},
    };
    for (const auto& testCase : cases) {
        const InputEvent event{.type = InputEventType::keyDown, .keyCode = testCase.keyCode, .modifierFlags = testCase.flags};
        EXPECT_EQ(ShortcutDescriptor::fromEvent(event), testCase.expected) << testCase.label;
    }
}

TEST(ShortcutModifier, FromKeyCodeKnowsBothKeysOfEachModifierAndNothingElse) {
    // Two key codes map to each modifier, e.g. 55 and 54 both give command. Caps Lock, 57, maps to
    // nothing although it too has a flag of its own.
    const std::pair<std::uint16_t, std::optional<ShortcutModifier>> cases[] = {
        {55, ShortcutModifier::command}, {54, ShortcutModifier::command}, {56, ShortcutModifier::shift},
        {60, ShortcutModifier::shift},   {58, ShortcutModifier::option},  {61, ShortcutModifier::option},
        {59, ShortcutModifier::control}, {62, ShortcutModifier::control}, {57, std::nullopt},
        {63, std::nullopt},              {0, std::nullopt},               {53, std::nullopt},
    };
    for (const auto& [keyCode, expected] : cases) {
        EXPECT_EQ(shortcutModifierFromKeyCode(keyCode), expected) << keyCode;
    }
    // Names must match in case as well, so a stored "Option" is not read as option.
    EXPECT_EQ(enumFromName<ShortcutModifier>("Option"), std::nullopt);
    EXPECT_EQ(enumFromName<ShortcutDescriptorKind>("HotKey"), std::nullopt);
}

struct DecodeCase {
    const char* label;
    const char* json;
    std::optional<ShortcutDescriptor> expected;
};

TEST(ShortcutDescriptor, DecodesCurrentAndOlderRecordsAndRejectsBrokenOnes) {
    // A missing or null kind selects the older form, where the key code is required and a tap name
    // is skipped unread. With a kind present, fields are checked for type and range but not
    // against the kind, so a hot key without a key code is kept. 4294967295 is the largest 32-bit
    // key code, so one more is refused; 37.0 counts as whole and 37.5 does not.
    const DecodeCase cases[] = {
        {"older record is a hot key", R"({"keyCode":37,"modifierFlagsRawValue":1179648})", hotKey(37, 0x120000)},
        {"older record ignores a tap name, even a malformed one", R"({"keyCode":37,"modifierFlagsRawValue":1179648,"modifierTapRawValue":5})", hotKey(37, 0x120000)},
        {"older record needs a key code", R"({"modifierFlagsRawValue":1179648})", std::nullopt},
        {"older record with a null key code", R"({"keyCode":null,"modifierFlagsRawValue":1179648})", std::nullopt},
        {"flags are required", R"({"keyCode":37})", std::nullopt},
        {"flags are required with a kind", R"({"kind":"doubleTapModifier","modifierTapRawValue":"option"})", std::nullopt},
        {"null flags", R"({"kind":"hotKey","keyCode":37,"modifierFlagsRawValue":null})", std::nullopt},
        {"current double tap", R"({"kind":"doubleTapModifier","modifierFlagsRawValue":524288,"modifierTapRawValue":"option"})", doubleTap(0x80000, "option")},
        {"double tap keeps a stray key code", R"({"kind":"doubleTapModifier","keyCode":37,"modifierFlagsRawValue":524288})",
         ShortcutDescriptor{.kind = ShortcutDescriptorKind::doubleTapModifier, .keyCode = 37, .modifierFlagsRawValue = 0x80000}},
        {"hot key without a key code is kept as it is", R"({"kind":"hotKey","modifierFlagsRawValue":0})", hotKey(std::nullopt, 0)},
        {"hot key keeps a tap name", R"({"kind":"hotKey","keyCode":49,"modifierFlagsRawValue":524288,"modifierTapRawValue":"shift"})",
         ShortcutDescriptor{.keyCode = 49, .modifierFlagsRawValue = 0x80000, .modifierTapRawValue = "shift"}},
        {"unknown kind", R"({"kind":"tripleTap","modifierFlagsRawValue":0})", std::nullopt},
        {"kind of another type", R"({"kind":1,"keyCode":37,"modifierFlagsRawValue":0})", std::nullopt},
        {"null kind reads as absent", R"({"kind":null,"keyCode":37,"modifierFlagsRawValue":1179648})", hotKey(37, 0x120000)},
        {"key code as text", R"({"kind":"hotKey","keyCode":"37","modifierFlagsRawValue":0})", std::nullopt},
        {"negative key code", R"({"kind":"hotKey","keyCode":-1,"modifierFlagsRawValue":0})", std::nullopt},
        {"key code beyond 32 bits", R"({"kind":"hotKey","keyCode":4294967296,"modifierFlagsRawValue":0})", std::nullopt},
        {"largest key code", R"({"kind":"hotKey","keyCode":4294967295,"modifierFlagsRawValue":0})", hotKey(4294967295u, 0)},
        {"fractional key code", R"({"kind":"hotKey","keyCode":37.5,"modifierFlagsRawValue":0})", std::nullopt},
        {"whole number written with a fraction", R"({"kind":"hotKey","keyCode":37.0,"modifierFlagsRawValue":1179648.0})", hotKey(37, 0x120000)},
        {"largest flags", R"({"kind":"hotKey","keyCode":0,"modifierFlagsRawValue":18446744073709551615})", hotKey(0, UINT64_MAX)},
        {"negative flags", R"({"kind":"hotKey","keyCode":0,"modifierFlagsRawValue":-524288})", std::nullopt},
        {"tap name of another type", R"({"kind":"doubleTapModifier","modifierFlagsRawValue":0,"modifierTapRawValue":true})", std::nullopt},
        {"not an object", R"([37, 1179648])", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ShortcutDescriptor::fromJson(Json::parse(testCase.json)), testCase.expected) << testCase.label;
    }
}

TEST(ShortcutDescriptor, EncodingRoundTripsAndLeavesAbsentFieldsOut) {
    // A double would round the UINT64_MAX of the last entry to 2^64, so that entry shows that all
    // 64 bits of the flags survive. Its stray key code and its wrongly cased tap name must come
    // back unchanged too.
    const ShortcutDescriptor descriptors[] = {
        ShortcutDescriptor::defaultShortcut(),
        hotKey(37, 0x120000),
        hotKey(std::nullopt, 0),
        {.kind = ShortcutDescriptorKind::doubleTapModifier, .keyCode = 7, .modifierFlagsRawValue = UINT64_MAX, .modifierTapRawValue = "Option"},
    };
    for (const auto& descriptor : descriptors) {
        // Going through text instead of handing the object straight to fromJson also covers how
        // numbers are printed and parsed.
        const auto text = json::dump(descriptor.toJson());
        EXPECT_EQ(ShortcutDescriptor::fromJson(*json::parse(text)), descriptor) << text;
    }
    EXPECT_EQ(hotKey(37, 0x120000).toJson(), Json::parse(R"({"kind":"hotKey","keyCode":37,"modifierFlagsRawValue":1179648})"));
}

TEST(ShortcutDescriptor, EqualityAndHashCoverEveryField) {
    const auto tapWithName = doubleTap(0x80000, "option");
    const auto tapWithoutName = doubleTap(0x80000, std::nullopt);
    // The four pairs differ in one field each: tap name, flags, key code and, last, kind.
    EXPECT_NE(tapWithName, tapWithoutName);
    EXPECT_NE(hotKey(37, 0x120000), hotKey(37, 0x100000));
    EXPECT_NE(hotKey(37, 0x120000), hotKey(std::nullopt, 0x120000));
    EXPECT_NE(hotKey(std::nullopt, 0x80000), tapWithoutName);

    // Four entries give three members because the two equal hot keys collapse into one, which
    // needs their hashes to agree.
    const std::unordered_set<ShortcutDescriptor> set{tapWithName, tapWithoutName, hotKey(37, 0x120000), hotKey(37, 0x120000)};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(ShortcutDescriptor::defaultShortcut()));
}

}  // namespace
}  // namespace mirvel
