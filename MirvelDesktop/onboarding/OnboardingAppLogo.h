#pragma once

#include "kit/RoundedImageView.h"

namespace mirvel {

// The application's logo in the onboarding header: 34 by 34 with continuous corners of radius 8.
// Decoration: the name beside it says what it shows.
class OnboardingAppLogo final : public RoundedImageView {
    Q_OBJECT

public:
    static constexpr int side = 34;

    explicit OnboardingAppLogo(QWidget* parent = nullptr);
};

}  // namespace mirvel
