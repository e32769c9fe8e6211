/*
 * Maps each onboarding mode to its fixed texts, symbol name and colour, with one switch for each
 * property.
 */
#include "onboarding/OnboardingMode.h"

#include "onboarding/OnboardingLook.h"

namespace mirvel {

// The views returned here and below point at string literals, so they stay valid for the whole
// run.
std::string_view title(OnboardingMode mode) {
    switch (mode) {
    case OnboardingMode::writing: return "Writing mode";
    case OnboardingMode::reading: return "Reading mode";
    case OnboardingMode::learning: return "Learning mode";
    }
    // Reached only by a value that is none of the enumerators. With no default case, compilers can
    // warn when a new mode is missing above.
    return {};
}

std::string_view summary(OnboardingMode mode) {
    switch (mode) {
    case OnboardingMode::writing: return "Rewrite selected text with your tone intact.";
    case OnboardingMode::reading: return "Analyze meaning, nuance, and usage.";
    case OnboardingMode::learning: return "Save useful phrases as cards on the go.";
    }
    return {};
}

std::string_view symbolName(OnboardingMode mode) {
    switch (mode) {
    case OnboardingMode::writing: return "text.bubble";
    case OnboardingMode::reading: return "doc.text.magnifyingglass";
    case OnboardingMode::learning: return "books.vertical";
    }
    return {};
}

QColor tint(OnboardingMode mode) {
    switch (mode) {
    case OnboardingMode::writing: return onboardingLook::systemBlue();
    case OnboardingMode::reading: return onboardingLook::systemIndigo();
    case OnboardingMode::learning: return onboardingLook::systemGreen();
    }
    // A default-made QColor is invalid, so isValid() tells it from a real tint.
    return {};
}

}  // namespace mirvel
