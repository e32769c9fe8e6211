/*
 * Checks the plan that turns capture readiness into what the onboarding window shows: the status
 * line, the access control, the state and look of Start, and the three mode cards. The access step
 * runs from a table of cases, each tried with future onboarding both suppressed and not. The mode
 * tints and the palette are tested separately, the palette by value and by address.
 */
#include "onboarding/OnboardingContentPlan.h"
#include "onboarding/OnboardingPalette.h"

#include <gtest/gtest.h>

#include <array>

namespace mirvel {
namespace {

// One row of the table. The name becomes the end of the test's name, so it must be unique and made
// of letters and digits; the readiness and the asked flag are the input, and the rest is the
// expected plan.
struct AccessCase {
    const char* name;
    CaptureReadiness readiness;
    bool didRequestAccessibility;
    std::string statusText;
    OnboardingAccessControl control;
    bool startEnabled;
    OnboardingStartLook startLook;
};

// These three lines are the status texts: one for granted access, one before access was asked for,
// and one for when it was asked for and is still missing.
const std::string readyLine =
    "Read selected text, then send rewrites, explanations, and learning cards back to your workflow.";
const std::string requestLine =
    "Allow Mirvel to read your current selection and bring the right help into the active app.";
const std::string instructionLine =
    "Turn on assistive technologies in your desktop's Accessibility settings, then return here and refresh.";

class OnboardingAccessStep : public ::testing::TestWithParam<AccessCase> {};

TEST_P(OnboardingAccessStep, FollowsTheReadinessAndWhetherAccessWasAskedFor) {
    const AccessCase& c = GetParam();
    // The suppression choice must come back unchanged and affect nothing else, so both values are
    // held to the same expectations.
    for (const bool suppresses : {false, true}) {
        const auto plan = OnboardingContentPlan::make(c.readiness, c.didRequestAccessibility, suppresses);
        EXPECT_EQ(plan.accessStatusText, c.statusText);
        EXPECT_EQ(plan.accessControl, c.control);
        EXPECT_EQ(plan.startEnabled, c.startEnabled);
        EXPECT_EQ(plan.startLook, c.startLook);
        EXPECT_EQ(plan.suppressesFutureOnboarding, suppresses);
    }
}

const OnboardingStartLook enabledStart{.fillOpacity = 1.0, .borderOpacity = 0.18, .labelOpacity = 1.0};
// Disabled, Start fades unevenly: the fill drops to 0.36 while the label keeps 0.66.
const OnboardingStartLook dimmedStart{.fillOpacity = 0.36, .borderOpacity = 0.10, .labelOpacity = 0.66};

// Having asked matters only while access is missing, where it swaps the request for the
// instruction. Once access is granted, both rows expect the same plan.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnboardingAccessStep,
    ::testing::Values(
        AccessCase{"Granted", CaptureReadiness::ready, false, readyLine, OnboardingAccessControl::allowedBadge, true, enabledStart},
        AccessCase{"GrantedAfterAsking", CaptureReadiness::ready, true, readyLine, OnboardingAccessControl::allowedBadge, true,
                   enabledStart},
        AccessCase{"Missing", CaptureReadiness::needsAccessibilityPermission, false, requestLine,
                   OnboardingAccessControl::openSettingsButton, false, dimmedStart},
        AccessCase{"StillMissingAfterAsking", CaptureReadiness::needsAccessibilityPermission, true, instructionLine,
                   OnboardingAccessControl::openSettingsButton, false, dimmedStart}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OnboardingModes, ShowWritingReadingAndLearningInThatOrderWithTheirOwnTints) {
    const auto plan = OnboardingContentPlan::make(CaptureReadiness::ready, false, false);
    const std::vector<OnboardingModeCardPlan> expected{
        {OnboardingMode::writing, "Writing mode", "Rewrite selected text with your tone intact.", "text.bubble"},
        {OnboardingMode::reading, "Reading mode", "Analyze meaning, nuance, and usage.", "doc.text.magnifyingglass"},
        {OnboardingMode::learning, "Learning mode", "Save useful phrases as cards on the go.", "books.vertical"},
    };
    EXPECT_EQ(plan.modes, expected);
    // Being different does not carry over from pair to pair, so all three pairs are compared.
    EXPECT_NE(tint(OnboardingMode::writing), tint(OnboardingMode::reading));
    EXPECT_NE(tint(OnboardingMode::reading), tint(OnboardingMode::learning));
    EXPECT_NE(tint(OnboardingMode::writing), tint(OnboardingMode::learning));
}

TEST(OnboardingPalette, HoldsItsSevenColoursMadeOnceAndShared) {
    using namespace onboardingPalette;
    const auto rgba = [](const QColor& colour) {
        return std::array{colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()};
    };
    // Each colour is listed as the function that returns it, because the loop calls it again to
    // compare addresses.
    const std::vector<std::pair<const QColor& (*)(), std::array<float, 4>>> expected{
        {backdropBase, {0.92f, 0.89f, 0.84f, 1}}, {backdropHighlight, {0.97f, 0.94f, 0.90f, 1}},
        {backdropSand, {0.84f, 0.78f, 0.70f, 1}}, {cardSurface, {0.97f, 0.97f, 0.94f, 1}},
        {cardBorder, {0.72f, 0.69f, 0.61f, 0.28f}}, {accent, {0.12f, 0.63f, 0.49f, 1}},
        {shadowInk, {0.38f, 0.31f, 0.25f, 1}},
    };
    for (const auto& [colour, components] : expected) {
        const auto actual = rgba(colour());
        // QColor keeps 16 bits a channel, a step of about 0.000015, so the tolerance absorbs that
        // rounding. It is still far finer than an 8-bit step of about 0.004.
        for (std::size_t index = 0; index < 4; ++index) EXPECT_NEAR(actual[index], components[index], 1e-4);
        // Two calls must give the same object, not merely equal colours.
        EXPECT_EQ(&colour(), &colour());
    }
}

}  // namespace
}  // namespace mirvel
