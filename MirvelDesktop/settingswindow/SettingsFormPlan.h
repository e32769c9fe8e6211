#pragma once

#include "capture/CaptureReadiness.h"
#include "settings/ReadingTranslationTargetLanguage.h"
#include "settingswindow/SettingsLayout.h"
#include "settingswindow/SettingsMenuPlan.h"
#include "settingswindow/SettingsProviderChoice.h"
#include "settingswindow/ShortcutPresetChoice.h"
#include "shortcut/ShortcutArming.h"
#include "shortcut/ShortcutDescriptor.h"

#include <string>

namespace mirvel {

// What the settings form shows, worked out from the settings, the login item, the permission
// and the view's own state; the widgets only draw it. Texts of rows and sections that never
// change live with the widgets.

// The header: name, version line and the update check.
struct SettingsHeaderPlan {
    std::string name;
    std::string versionLine;
    bool canCheckForUpdates = false;

    bool operator==(const SettingsHeaderPlan&) const = default;
};

// "Launch at Login": the switch follows the system's registration, not the last wish; under it,
// why the last change failed.
struct LaunchAtLoginPlan {
    bool showsOpenLoginItems = false;
    bool isOn = false;
    // Empty after a change that succeeded.
    std::string problem;

    bool operator==(const LaunchAtLoginPlan&) const = default;
};

// "System Access": whether the accessibility permission is there.
struct SystemAccessPlan {
    enum class Tone { warning, granted };

    std::string text;
    // The symbol drawn before the text, named as the icon resources are.
    std::string symbol;
    Tone tone = Tone::warning;

    bool operator==(const SystemAccessPlan&) const = default;

    static SystemAccessPlan forReadiness(CaptureReadiness readiness);
};

// "Shortcut": the preset menu, and beside it the recorder while a custom shortcut is edited;
// under them, why the chosen shortcut does not work when it could not be armed.
struct ShortcutControlPlan {
    static constexpr int recorderWidth = 170;
    static constexpr int recorderHeight = 28;
    static constexpr int narrowMenuWidth = 34;

    bool showsRecorder = false;
    ShortcutDescriptor shortcut;
    SettingsMenuPlan<ShortcutPresetChoice> presetMenu;
    // Empty while the shortcut works (or nothing was asked to arm).
    std::string problem;

    bool operator==(const ShortcutControlPlan&) const = default;

    // "Taken by another program." and the like, with the shortcut that still works meanwhile.
    static std::string problemText(const ShortcutArming& arming);
};

struct SystemSectionPlan {
    LaunchAtLoginPlan launchAtLogin;
    SystemAccessPlan systemAccess;
    bool keepsAssistOpen = false;
    ShortcutControlPlan shortcut;

    bool operator==(const SystemSectionPlan&) const = default;
};

// "Translate in Reading Mode": the switch and the language, usable only while it is on.
struct TranslationSectionPlan {
    bool insertsTranslation = false;
    SettingsMenuPlan<ReadingTranslationTargetLanguage> languageMenu;

    bool operator==(const TranslationSectionPlan&) const = default;
};

struct SettingsFormPlan {
    SettingsHeaderPlan header;
    SystemSectionPlan system;
    TranslationSectionPlan translation;
    SettingsMenuPlan<SettingsProviderChoice> providerMenu;
    bool showsCoffeeThanks = false;

    bool operator==(const SettingsFormPlan&) const = default;
};

}  // namespace mirvel
