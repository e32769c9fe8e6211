#pragma once

#include <QIcon>

namespace mirvel {

// Mirvel's icon: the compiled-in artwork "MirvelAppIcon", else the image "AppLogo", else the
// icon the application already has, else the icon theme's entry for Mirvel (or a generic
// program icon).
QIcon applicationIconImage();

// The application's logo in the headers of the settings and onboarding windows: the image
// "AppLogo", else Mirvel's icon.
QIcon appLogoImage();

// Makes the icon the one every window of the application shows (title bars, task switchers),
// unless it is that icon already.
void applyApplicationIcon(const QIcon& icon);

// Both, as at launch: the chosen icon becomes the application's.
void setApplicationIcon();

}  // namespace mirvel
