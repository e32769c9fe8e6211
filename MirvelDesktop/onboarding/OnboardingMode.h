#pragma once

#include <QColor>

#include <array>
#include <string_view>

namespace mirvel {

// The three ways Mirvel helps, as the onboarding window introduces them, in the order shown.
enum class OnboardingMode {
    writing,
    reading,
    learning,
};

inline constexpr std::array allOnboardingModes{OnboardingMode::writing, OnboardingMode::reading, OnboardingMode::learning};

std::string_view title(OnboardingMode mode);
std::string_view summary(OnboardingMode mode);
// The symbol of the mode's icon tile (resources/icons/<name>.svg).
std::string_view symbolName(OnboardingMode mode);
// The colour of the mode's icon, the start of its card's gradient and its card's border.
QColor tint(OnboardingMode mode);

}  // namespace mirvel
