// The shortcut presets on the test display under its window manager: each one is a key grab that
// the manager leaves to Mirvel, and a press of it reaches Mirvel.
#include "live/x11/LiveDesktop.h"
#include "platform/linux/x11/X11HotKeyRegistrar.h"
#include "settingswindow/ShortcutPresetChoice.h"
#include "shortcut/SystemGlobalShortcutService.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvel {
namespace {

using testing::runEventsUntil;

TEST(PresetsLive, EveryKeyCombinationPresetIsLeftToMirvelAndItsPressArrives) {
    X11HotKeyRegistrar registrar;
    testing::FakeInput input;
    input.releaseHeldKeys();
    int presses = 0;
    registrar.installPressedHandler([&](HotKeyID) { ++presses; });
    const std::pair<ShortcutPresetChoice, std::vector<const char*>> presets[] = {
        {ShortcutPresetChoice::commandShiftL, {"Super_L", "Shift_L", "l"}},
        {ShortcutPresetChoice::controlOptionSpace, {"Control_L", "Alt_L", "space"}},
    };
    for (const auto& [choice, keys] : presets) {
        const auto preset = *presetShortcut(choice);
        ASSERT_EQ(registrar.registerHotKey(*preset.keyCode, preset.modifierFlagsRawValue, SystemGlobalShortcutService::hotKeyID), 0)
            << title(choice) << " is taken";
        const int before = presses;
        for (const char* key : keys) input.press(key);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) input.release(*key);
        EXPECT_TRUE(runEventsUntil([&] { return presses == before + 1; })) << title(choice) << " did not reach Mirvel";
    }
}

}  // namespace
}  // namespace mirvel
