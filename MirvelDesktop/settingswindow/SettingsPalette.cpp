/*
 * Each colour is computed afresh from the palette passed in and nothing is cached, so a caller
 * that asks while painting follows a light or dark switch.
 */
#include "settingswindow/SettingsPalette.h"

#include "kit/PanelColors.h"

namespace mirvel {

QColor settingsTertiaryTextColour(const QPalette& palette) {
    return panelColors::primary(palette, 0.42);
}

QColor settingsBoxColour(const QPalette& palette) {
    return panelColors::isDark(palette) ? palette.color(QPalette::Window).lighter(118) : palette.color(QPalette::Base);
}

QColor settingsSeparatorColour(const QPalette& palette) {
    return panelColors::primary(palette, panelColors::isDark(palette) ? 0.12 : 0.09);
}

}  // namespace mirvel
