/*
 * Passes the application logo, its side length and a corner radius of 6 to RoundedImageView, which
 * does the rest.
 */
#include "settingswindow/MirvelSettingsAppIcon.h"

#include "environment/ApplicationIcon.h"

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 6;

}  // namespace

MirvelSettingsAppIcon::MirvelSettingsAppIcon(QWidget* parent)
    : RoundedImageView(appLogoImage(), side, cornerRadius, Corners::circular, parent) {}

}  // namespace mirvel
