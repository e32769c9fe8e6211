/*
 * Checks the small value types behind the settings choices: shortcut presets, provider entries,
 * menu selection and version text. Most tests go from a stored value to what is shown and, where
 * there is a way back, from the choice to the stored value. The tests share no state; each builds
 * its own values.
 */
#include "settings/MirvelLLMSettings.h"
#include "settingswindow/AppVersionInfo.h"
#include "settingswindow/SettingsMenuPlan.h"
#include "settingswindow/SettingsProviderChoice.h"
#include "settingswindow/ShortcutPresetChoice.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using json::Json;

TEST(ShortcutPresetChoice, PresetsAreTheStoredShortcutsTitledWithTheirKeyNames) {
    struct Row {
        ShortcutPresetChoice choice;
        const char* title;
        std::optional<Json> stored;
    };
    // The JSON is the stored form, so a changed number here would mean saved shortcuts no longer
    // match their preset. The flags are sums of bits: 786432 is 524288, the option bit seen alone
    // in the double-tap row, plus 262144 for control.
    const Row rows[] = {
        {ShortcutPresetChoice::commandShiftL, "Super+Shift+L", Json::parse(R"({"kind":"hotKey","keyCode":37,"modifierFlagsRawValue":1179648})")},
        {ShortcutPresetChoice::controlOptionSpace, "Alt+Ctrl+Space", Json::parse(R"({"kind":"hotKey","keyCode":49,"modifierFlagsRawValue":786432})")},
        {ShortcutPresetChoice::doubleTapOption, "Double-tap Alt",
         Json::parse(R"({"kind":"doubleTapModifier","modifierFlagsRawValue":524288,"modifierTapRawValue":"option"})")},
        {ShortcutPresetChoice::custom, "Custom", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(title(row.choice), row.title);
        const auto shortcut = presetShortcut(row.choice);
        // Compares presence before anything is dereferenced. It is fatal, so once past it
        // row.stored is known to hold a value whenever shortcut does. Custom has neither and is
        // skipped.
        ASSERT_EQ(shortcut.has_value(), row.stored.has_value()) << row.title;
        if (!shortcut) continue;
        EXPECT_EQ(shortcut->toJson(), *row.stored) << row.title;
        // The way back: a stored shortcut equal to a preset must be recognised as that preset and
        // not shown as Custom.
        EXPECT_EQ(presetMatching(*shortcut), row.choice) << row.title;
    }
    // The default shortcut is itself a preset, so it appears in the settings under that preset's
    // name.
    EXPECT_EQ(presetShortcut(ShortcutPresetChoice::doubleTapOption), ShortcutDescriptor::defaultShortcut());
}

TEST(ShortcutPresetChoice, NoPresetIsAKeyThatACommonWindowManagerBindsByDefault) {
    // The defaults of GNOME (Mutter and the shell), KDE Plasma (KWin, KRunner, the screen
    // locker), Xfce (xfwm4), Cinnamon, MATE (Marco) and Openbox on the keys the presets use.
    using namespace modifierFlags;
    constexpr std::uint32_t l = 37, space = 49;
    const std::pair<const char*, ShortcutDescriptor> bound[] = {
        {"the window menu of Mutter, xfwm4, Muffin, Marco and Openbox; KRunner", {.keyCode = space, .modifierFlagsRawValue = option}},
        {"GNOME's next input source", {.keyCode = space, .modifierFlagsRawValue = command}},
        {"GNOME's previous input source", {.keyCode = space, .modifierFlagsRawValue = command | shift}},
        {"the screen lock of GNOME and Plasma; Cinnamon's Looking Glass", {.keyCode = l, .modifierFlagsRawValue = command}},
        {"the screen lock of Xfce, Cinnamon, MATE and Plasma", {.keyCode = l, .modifierFlagsRawValue = control | option}},
        {"input method switching of IBus and Fcitx", {.keyCode = space, .modifierFlagsRawValue = control}},
    };
    // Walks the enum's own list, so a preset added later is checked against these bindings too.
    // Custom has no shortcut and is passed over.
    for (const auto& [choice, name] : EnumNames<ShortcutPresetChoice>::cases) {
        const auto preset = presetShortcut(choice);
        if (!preset) continue;
        for (const auto& [binding, shortcut] : bound) EXPECT_NE(*preset, shortcut) << name << " is " << binding;
    }
}

TEST(ShortcutPresetChoice, AShortcutDifferingInAnyFieldMatchesNoPreset) {
    // Matching is exact. Three near misses follow: a hot key with a tap name added, one with an
    // extra caps lock bit, and a double tap whose modifier name is gone. The last starts from the
    // default shortcut, which is the double-tap preset.
    const ShortcutDescriptor commandShiftL = *presetShortcut(ShortcutPresetChoice::commandShiftL);
    ShortcutDescriptor withTap = commandShiftL;
    withTap.modifierTapRawValue = "command";
    ShortcutDescriptor otherFlags = commandShiftL;
    otherFlags.modifierFlagsRawValue |= modifierFlags::capsLock;
    ShortcutDescriptor tapWithoutName = ShortcutDescriptor::defaultShortcut();
    tapWithoutName.modifierTapRawValue.reset();
    for (const auto& shortcut : {withTap, otherFlags, tapWithoutName}) EXPECT_EQ(presetMatching(shortcut), std::nullopt);
}

TEST(SettingsProviderChoice, KindsShowUnderTheirEntryAndEntriesReturnToTheGroupsLastKind) {
    // Several kinds share one entry, so this direction loses information. The kind named local
    // belongs to the custom API entry, not to the local models.
    const std::pair<LLMProviderKind, SettingsProviderChoice> shown[] = {
        {LLMProviderKind::preview, SettingsProviderChoice::preview},
        {LLMProviderKind::openAI, SettingsProviderChoice::openAI},
        {LLMProviderKind::gemini, SettingsProviderChoice::gemini},
        {LLMProviderKind::gemma4E4BLocal, SettingsProviderChoice::localModel},
        {LLMProviderKind::qwen38_27BLocal, SettingsProviderChoice::localModel},
        {LLMProviderKind::local, SettingsProviderChoice::customAPI},
        {LLMProviderKind::api, SettingsProviderChoice::customAPI},
        {LLMProviderKind::anthropicCompatible, SettingsProviderChoice::customAPI},
    };
    for (const auto& [kind, choice] : shown) EXPECT_EQ(providerChoice(kind), choice) << enumName(kind);

    // Going back from a shared entry needs the kind last used in that group, which the settings
    // remember. An entry with a single kind, such as gemini, gives that kind whatever those two
    // fields hold.
    MirvelLLMSettings settings;
    settings.lastLocalModelProvider = LLMProviderKind::qwen35_2BLocal;
    settings.lastCustomAPIProvider = LLMProviderKind::local;
    EXPECT_EQ(providerKind(SettingsProviderChoice::localModel, settings), LLMProviderKind::qwen35_2BLocal);
    EXPECT_EQ(providerKind(SettingsProviderChoice::customAPI, settings), LLMProviderKind::local);
    EXPECT_EQ(providerKind(SettingsProviderChoice::gemini, settings), LLMProviderKind::gemini);
    EXPECT_EQ(title(SettingsProviderChoice::localModel), "Local Model");
    EXPECT_EQ(title(SettingsProviderChoice::customAPI), "Custom API");
}

TEST(SettingsMenuPlan, SelectsTheFirstEqualOptionOrNone) {
    const std::vector<SettingsMenuOption<std::string>> options{{"a", "A"}, {"b", "B"}, {"b", "B again"}};
    // "b" stands at positions 1 and 2, and the first match wins.
    EXPECT_EQ(SettingsMenuPlan<std::string>::make(188, options, "b").selectedIndex, 1u);
    const auto unmatched = SettingsMenuPlan<std::string>::make(188, options, " b ");
    EXPECT_EQ(unmatched.selectedIndex, std::nullopt) << "a stored value with spaces is no option";
    EXPECT_EQ(SettingsMenuPlan<std::string>::make(188, {}, "a").selectedIndex, std::nullopt);
    // A plan without a selection still keeps its options, so values can be looked up by position.
    // Positions outside 0 to 2 give nullopt, including -1, which Qt's combo boxes use for no
    // current item.
    EXPECT_EQ(unmatched.valueAt(2), "b");
    EXPECT_EQ(unmatched.valueAt(3), std::nullopt);
    EXPECT_EQ(unmatched.valueAt(-1), std::nullopt);
}

TEST(AppVersionInfo, TrimsEachEntryAndReadsUnknownForAMissingOrBlankOne) {
    // Entries are trimmed before the blank test, so one holding nothing but whitespace counts as
    // missing. The two are judged separately: a missing build leaves the version as it is.
    EXPECT_EQ(AppVersionInfo::fromEntries("1.4.2", "87").versionLine(), "Version 1.4.2 (Build 87)");
    EXPECT_EQ(AppVersionInfo::fromEntries(" 1.4.2\n", "\t87 "), (AppVersionInfo{"1.4.2", "87"}));
    EXPECT_EQ(AppVersionInfo::fromEntries("1.4.2", std::nullopt).build, "Unknown");
    EXPECT_EQ(AppVersionInfo::fromEntries(" \n ", "87").shortVersion, "Unknown");
    EXPECT_EQ(AppVersionInfo::fromEntries(std::nullopt, std::nullopt).versionLine(), "Version Unknown (Build Unknown)");
}

TEST(AppVersionInfo, ThisBuildShowsTheProjectVersion) {
    const auto info = appVersionInfo();
    EXPECT_NE(info.shortVersion, "Unknown");
    // The version comes from the build, so its form is checked and not a fixed number. Anything
    // but digits and dots fails, so a version with a suffix such as "1.4.2-beta" would not pass.
    EXPECT_EQ(info.shortVersion.find_first_not_of("0123456789."), std::string::npos) << info.shortVersion;
    EXPECT_FALSE(info.build.empty());
}

}  // namespace
}  // namespace mirvel
