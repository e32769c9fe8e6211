#pragma once

#include <QColor>
#include <QPalette>

namespace mirvel {

// The settings' own colours, beside the view kit's, derived from the desktop's palette so that
// light and dark desktops both read well.

// Text at the tertiary emphasis (the footer).
QColor settingsTertiaryTextColour(const QPalette& palette);
// The fill of a form section's box: lighter than the window on both kinds of desktop.
QColor settingsBoxColour(const QPalette& palette);
// The box's outline and the hairlines between rows.
QColor settingsSeparatorColour(const QPalette& palette);

}  // namespace mirvel
