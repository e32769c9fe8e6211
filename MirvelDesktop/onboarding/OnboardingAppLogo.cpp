/*
 * Passes the application's logo, its side length and its corner shape to the rounded image base.
 */
#include "onboarding/OnboardingAppLogo.h"

#include "environment/ApplicationIcon.h"

namespace mirvel {
namespace {

constexpr qreal cornerRadius = 8;

}  // namespace

OnboardingAppLogo::OnboardingAppLogo(QWidget* parent)
    : RoundedImageView(appLogoImage(), side, cornerRadius, Corners::continuous, parent) {}

}  // namespace mirvel
