#include "shortcut/ShortcutDescriptor.h"
#include "platform/linux/x11/X11KeyTranslation.h"

#include <gtest/gtest.h>

// After the test framework: X.h defines macros (None) that clash with its names.
#include <X11/X.h>
#include <X11/keysym.h>

namespace mirvel {
namespace {

TEST(X11KeyTranslation, EveryRecordableShortcutRoundTripsThroughTheLiveKeyboard) {
    const std::uint64_t modifierSets[] = {0x20000, 0x40000, 0x80000, 0x100000, 0x120000, 0xc0000, 0x1e0000};
    for (const auto& [keyCode, name] : ShortcutDescriptor::keyNames()) {
        const auto keysym = x11KeysymForKeyCode(static_cast<std::uint16_t>(keyCode));
        ASSERT_TRUE(keysym) << name;
        for (const std::uint64_t flags : modifierSets) {
            // What a live key event of the grabbed combination reports back.
            const InputEvent event{.keyCode = *keyCodeForX11Keysym(*keysym), .modifierFlags = modifierFlagsForX11State(x11ModifierMask(flags))};
            const ShortcutDescriptor recorded{.kind = ShortcutDescriptorKind::hotKey, .keyCode = keyCode, .modifierFlagsRawValue = flags};
            EXPECT_EQ(ShortcutDescriptor::fromEvent(event), recorded) << name << " " << flags;
        }
    }
}

TEST(X11KeyTranslation, ModifiersMapToTheirX11Masks) {
    const std::pair<std::uint64_t, unsigned> cases[] = {
        {modifierFlags::command, Mod4Mask},
        {modifierFlags::option, Mod1Mask},
        {modifierFlags::control, ControlMask},
        {modifierFlags::shift, ShiftMask},
        {modifierFlags::command | modifierFlags::shift, Mod4Mask | ShiftMask},
        {modifierFlags::capsLock | modifierFlags::function | 0x2, 0},
    };
    for (const auto& [flags, mask] : cases) EXPECT_EQ(x11ModifierMask(flags), mask) << flags;

    // Lock reads as Caps Lock; Num Lock, Mod3, Mod5 and button masks are ignored.
    EXPECT_EQ(modifierFlagsForX11State(LockMask | Mod2Mask | Mod3Mask | Mod5Mask | Button1Mask), modifierFlags::capsLock);
    EXPECT_EQ(modifierFlagsForX11State(Mod4Mask | Mod1Mask | ControlMask | ShiftMask), modifierFlags::shortcutModifiers);
}

TEST(X11KeyTranslation, KeysymsOfOtherLevelsNameTheSameKey) {
    const std::pair<X11Keysym, std::optional<std::uint16_t>> cases[] = {
        {XK_L, 37},           {XK_l, 37},           {XK_ISO_Left_Tab, 48}, {XK_Meta_L, 58},    {XK_Alt_R, 61},
        {XK_Super_L, 55},     {XK_Super_R, 54},     {XK_Shift_R, 60},      {XK_Control_L, 59}, {XK_Caps_Lock, 57},
        {XK_Escape, 53},      {XK_F1, 122},         {XK_eacute, std::nullopt}, {XK_Hyper_L, std::nullopt},
        // A key whose first level holds no symbol, as Hyper's and Meta's own keys on many maps.
        {NoSymbol, std::nullopt},
    };
    for (const auto& [keysym, keyCode] : cases) EXPECT_EQ(keyCodeForX11Keysym(keysym), keyCode) << std::hex << keysym;
}

TEST(X11KeyTranslation, ModifierKeysMapBothWays) {
    for (const std::uint16_t keyCode : {54, 55, 56, 57, 58, 59, 60, 61, 62}) {
        const auto keysym = x11KeysymForKeyCode(keyCode);
        ASSERT_TRUE(keysym) << keyCode;
        EXPECT_EQ(keyCodeForX11Keysym(*keysym), keyCode);
    }
    EXPECT_EQ(x11KeysymForKeyCode(63), std::nullopt) << "the function key has no X11 counterpart";
    EXPECT_EQ(x11KeysymForKeyCode(unmappedVirtualKeyCode), std::nullopt);
}

}  // namespace
}  // namespace mirvel
