/*
 * Paints the application's icon, smoothly scaled, into a fixed square with rounded corners.
 */
#include "onboarding/OnboardingAppLogo.h"

#include "environment/ApplicationIcon.h"
#include "panel/kit/ContinuousRoundedRect.h"

#include <QPainter>

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 8;

}  // namespace

OnboardingAppLogo::OnboardingAppLogo(QWidget* parent) : QWidget(parent), image_(appLogoImage()) {
    setFixedSize(side, side);
}

void OnboardingAppLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip must be set before the icon is painted, since it limits only later drawing;
    // otherwise the corners would stay square.
    painter.setClipPath(continuousRoundedRect(rect(), cornerRadius));
    image_.paint(&painter, rect(), Qt::AlignCenter);
}

}  // namespace mirvel
