#pragma once

#include <QFont>

namespace mirvel {

// The text styles of the settings window, at the platform's standard sizes in logical pixels.
enum class SettingsTextStyle {
    body,          // rows, fields, menus and buttons: 13
    bodyMedium,    // the System Access state: 13, medium weight
    sectionTitle,  // the form's section headings: 13, semibold
    caption,       // the version line, captions and the footer: 10
};

// The view kit's font (Inter, else the desktop's sans serif) at the style's size.
QFont settingsFont(SettingsTextStyle style);

}  // namespace mirvel
