/*
 * Checks which sections the assist panel is planned to show for a given state, selection and
 * provider, with no widget involved. Each case starts from a common set of inputs, changes the few
 * fields it is about, turns them into a plan with a fresh answer reader, and compares the plan's
 * parts by value. The rules that emerge form an order: idle wins over everything, then a live
 * selection with the preview model asks for a model, and otherwise the state decides. Failure
 * states also choose what is quoted above the card, and a parameterised suite covers those
 * choices.
 */
#include "PanelSamples.h"
#include "panel/views/AssistPanelContentPlan.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// One flag sets three fields together: with `live` true there is a context, a live capture and
// permission to replace; with it false there is none of them. Cases that need another mix, such as
// a live selection that may not be replaced, change the field afterwards. Fields not named here
// keep their defaults, so no card is saved and no failure message is set.
AssistPanelContentInputs inputs(AssistPanelViewState state, bool live, LLMProviderKind provider) {
    return {
        .state = std::move(state),
        .currentContext = live ? std::optional(panelSamples::request(InteractionMode::writing).context) : std::nullopt,
        .hasLiveCapturedContext = live,
        .canReplaceSelection = live,
        .shortcutDisplayName = "Double-tap Alt",
        .selectedProvider = provider,
    };
}

// The plan of a panel that reads the answer from its beginning.
AssistPanelContentPlan planOf(const AssistPanelContentInputs& inputs) {
    // A new reader for each plan keeps what was read of one answer from reaching the next plan.
    StreamingAnswerReader reader;
    return AssistPanelContentPlan::make(inputs, reader);
}

// Streaming with an empty text: the request is known, but nothing of the answer has arrived.
const auto streamingState = AssistPanelViewState::streaming(panelSamples::progress(InteractionMode::writing, ""));
const auto loadedState = AssistPanelViewState::loaded(panelSamples::writingOutcome());

TEST(AssistPanelContentPlanTest, IdleShowsOnlyTheWelcomeEvenWithALiveSelectionAndThePreviewModel) {
    const auto plan = planOf(inputs(AssistPanelViewState::idle(), true, LLMProviderKind::preview));
    EXPECT_FALSE(plan.selectionSummary);
    // The whole card is compared, so the message also proves that the shortcut's display name from
    // the inputs ends up in the text.
    EXPECT_EQ(plan.body, AssistPanelContentPlan::Body(MessageCardPlan{"sparkles", MessageCardPlan::Accent::blue,
                                                                      "Welcome to Mirvel",
                                                                      "Press Double-tap Alt anytime to open Mirvel."}));
}

TEST(AssistPanelContentPlanTest, ALiveSelectionWithThePreviewModelAsksForAModelInEveryOtherState) {
    // Even a failure gives way to the prompt here, because the selection still counts as live. The
    // case after the loop turns only that around: the provider stays preview, `live` is false, and
    // the failure's card returns.
    for (const auto& state : {streamingState, loadedState, AssistPanelViewState::failed("boom")}) {
        const auto plan = planOf(inputs(state, true, LLMProviderKind::preview));
        EXPECT_EQ(plan.selectionSummary, panelSamples::writingSelection);
        EXPECT_TRUE(std::holds_alternative<ModelConfigurationPromptPlan>(plan.body));
    }
    // Once the capture failed the state's own content is back, with the preview model still chosen.
    const auto failed = planOf(
        inputs(AssistPanelViewState::failed("Mirvel could not capture any selected text from the current app."), false,
               LLMProviderKind::preview));
    EXPECT_TRUE(std::holds_alternative<MessageCardPlan>(failed.body));
}

TEST(AssistPanelContentPlanTest, AnswersFollowTheStateWithTheRewriteActionOnlyWhenReplacementIsAllowed) {
    const auto streaming = planOf(inputs(streamingState, true, LLMProviderKind::openAI));
    // The expected plan is built from the same progress with a reader of its own, so both sides
    // read the empty answer from the start and differ only if the panel plan passes something else
    // on.
    StreamingAnswerReader reader;
    EXPECT_EQ(streaming.selectionSummary, panelSamples::writingSelection);
    EXPECT_EQ(std::get<AssistAnswerPlan>(streaming.body),
              AssistAnswerPlan::streaming(*streamingState.progress(), /*offersRewrites=*/true, reader));

    // The selection stays live and its context stays present; only the permission to replace is
    // taken away, so the missing rewrite action can come from nothing else.
    auto readOnly = inputs(loadedState, true, LLMProviderKind::openAI);
    readOnly.canReplaceSelection = false;
    EXPECT_FALSE(std::get<AssistAnswerPlan>(planOf(readOnly).body).offersRewrites);
}

TEST(AssistPanelContentPlanTest, AFailedRewriteSaysWhyBetweenTheSelectionAndTheAnswer) {
    auto failed = inputs(loadedState, true, LLMProviderKind::openAI);
    // No message means no notice at all, rather than a card with an empty text.
    EXPECT_EQ(planOf(failed).replacementNotice, std::nullopt);
    failed.lastReplacementFailureMessage = "The selection changed.";
    const auto plan = planOf(failed);
    EXPECT_EQ(plan.replacementNotice, (MessageCardPlan{"exclamationmark.triangle.fill", MessageCardPlan::Accent::orange,
                                                       "The rewrite was not pasted", "The selection changed."}));
    EXPECT_TRUE(std::holds_alternative<AssistAnswerPlan>(plan.body)) << "the answer stays to choose again";
}

TEST(AssistPanelContentPlanTest, TheCardCanBeSavedUntilItIsSaved) {
    auto unsaved = inputs(loadedState, true, LLMProviderKind::openAI);
    const auto card = std::get<AssistAnswerPlan>(planOf(unsaved).body).card;
    EXPECT_TRUE(card.canSave);
    EXPECT_FALSE(card.isSaved);

    // The outcome is the same as before and only the saved card's id is added, so that id alone
    // turns `canSave` off and `isSaved` on.
    auto saved = unsaved;
    saved.lastSavedCardID = Uuid::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const auto savedCard = std::get<AssistAnswerPlan>(planOf(saved).body).card;
    EXPECT_FALSE(savedCard.canSave);
    EXPECT_TRUE(savedCard.isSaved);

    // Nothing has been saved here either, but the outcome carries no insight, so there is no card
    // to save.
    auto withoutCard = inputs(AssistPanelViewState::loaded(panelSamples::writingOutcome(false)), true,
                              LLMProviderKind::openAI);
    EXPECT_FALSE(std::get<AssistAnswerPlan>(planOf(withoutCard).body).card.canSave);
}

// One row of the failure table: the two optional inputs that can supply the quoted text, and the
// text expected from them.
struct FailureCase {
    const char* name;
    std::optional<SelectionContext> currentContext;
    std::optional<std::string> lastCaptureFailureMessage;
    std::string summary;

    // Test names in ctest carry the case's name rather than its bytes.
    friend void PrintTo(const FailureCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class FailureSummaryTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureSummaryTest, QuotesTheSelectionOrWhatWentWrongAboveTheFailureCard) {
    // Built as not live and then given the row's context, so a context can be present while
    // `hasLiveCapturedContext` stays false. The failure card must be the same in every row; only
    // the summary varies.
    auto failed = inputs(AssistPanelViewState::failed("The server returned HTTP 500."), false, LLMProviderKind::openAI);
    failed.currentContext = GetParam().currentContext;
    failed.lastCaptureFailureMessage = GetParam().lastCaptureFailureMessage;
    const auto plan = planOf(failed);
    EXPECT_EQ(plan.selectionSummary, GetParam().summary);
    EXPECT_EQ(plan.body, AssistPanelContentPlan::Body(MessageCardPlan{"exclamationmark.triangle.fill",
                                                                      MessageCardPlan::Accent::orange,
                                                                      "Mirvel hit an issue",
                                                                      "The server returned HTTP 500."}));
}

// The rows follow the order of preference. The first has both a context and the message "old", and
// the context wins; the second has only the message, which is quoted; the third has neither and
// gets the fixed sentence. The lambda uses the row's name as the test name, so names must be
// unique and hold only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureSummaryTest,
    testing::Values(FailureCase{"AfterAFailedSave", panelSamples::request(InteractionMode::writing).context, "old",
                                panelSamples::writingSelection},
                    FailureCase{"AfterAFailedCapture", std::nullopt,
                                "Mirvel could not capture any selected text from the current app.",
                                "Mirvel could not capture any selected text from the current app."},
                    FailureCase{"WithNothingToQuote", std::nullopt, std::nullopt, "No live selection was captured."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mirvel
