/*
 * Gives each settings text style its font, varying only size and weight.
 */
#include "settingswindow/SettingsFonts.h"

#include <QStringList>

namespace mirvel {

QFont settingsFont(SettingsTextStyle style) {
    QFont font;
    // Families are tried in order, so sans-serif serves where Inter is not installed.
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    switch (style) {
    // body and caption keep the default weight.
    case SettingsTextStyle::body: font.setPixelSize(13); break;
    case SettingsTextStyle::bodyMedium:
        font.setPixelSize(13);
        font.setWeight(QFont::Medium);
        break;
    case SettingsTextStyle::sectionTitle:
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        break;
    case SettingsTextStyle::caption: font.setPixelSize(10); break;
    }
    return font;
}

}  // namespace mirvel
