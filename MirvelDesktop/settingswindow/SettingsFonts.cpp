/*
 * Maps each settings text style to a size and weight of the panel font.
 */
#include "settingswindow/SettingsFonts.h"

#include "kit/PanelTextStyle.h"

namespace mirvel {

QFont settingsFont(SettingsTextStyle style) {
    switch (style) {
    case SettingsTextStyle::body: return panelFont(13, QFont::Normal);
    case SettingsTextStyle::bodyMedium: return panelFont(13, QFont::Medium);
    case SettingsTextStyle::sectionTitle: return panelFont(13, QFont::DemiBold);
    case SettingsTextStyle::caption: return panelFont(10, QFont::Normal);
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about a style that has no case.
    return panelFont(13, QFont::Normal);
}

}  // namespace mirvel
