/*
 * Derives the settings colours from the given palette, so that they follow a light or dark scheme.
 */
#include "settingswindow/SettingsPalette.h"

namespace mirvel {
namespace {

QColor withAlpha(QColor colour, float alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

// Lightness runs from 0 to 255: a window colour at 40 counts as dark, one at 240 as light.
bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

}  // namespace

QColor settingsSecondaryTextColour(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::Text), 0.6f);
}

QColor settingsTertiaryTextColour(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::Text), 0.42f);
}

QColor settingsBoxColour(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // A factor of 118 raises the brightness by 18 percent, so a value of 50 becomes about 59.
    return isDark(palette) ? window.lighter(118) : palette.color(QPalette::Base);
}

QColor settingsSeparatorColour(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::Text), isDark(palette) ? 0.12f : 0.09f);
}

}  // namespace mirvel
