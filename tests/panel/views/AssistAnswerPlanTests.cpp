/*
 * Checks how an answer becomes the sections the panel draws, both from partial text while it
 * streams and from a finished outcome. During streaming a part that has not arrived is pending and
 * shows a placeholder; once loaded, a missing part is hidden or absent, since nothing more will
 * come. The mode decides the layout: writing has alternatives and selectable rows, reading has an
 * explanation and, on request, a translation. Sample answers and their expected texts come from
 * `panelSamples`.
 */
#include "PanelSamples.h"
#include "panel/views/AssistAnswerPlan.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using Kind = StreamingAssistAlternativesState::Kind;
using CardKind = StreamingAssistCandidateCardState::Kind;
const auto pending = StreamingAssistTextState::pending();

AssistAnswerPlan streamed(InteractionMode mode, std::string_view received, bool translation = false,
                          bool offersRewrites = true) {
    // A new reader for each call, so a plan depends on the text passed in and not on what an
    // earlier call has read.
    StreamingAnswerReader reader;
    return AssistAnswerPlan::streaming(panelSamples::progress(mode, received, translation), offersRewrites, reader);
}

TEST(StreamingAnswerPlanTest, AWritingAnswerStartsWithEverySectionPending) {
    // A translation is requested on purpose: the writing layout has to ignore it.
    const AssistAnswerPlan plan = streamed(InteractionMode::writing, "", /*translation=*/true);
    EXPECT_TRUE(plan.writingLayout);
    EXPECT_FALSE(plan.translation);
    // Each text state is followed by the placeholder shown while it is pending, first for the body
    // and then for the supporting text.
    EXPECT_EQ(plan.primary, (StreamingAssistPrimarySection{"Best Rewrite", false, pending, "Drafting rewrite...",
                                                           pending, "Adding rationale..."}));
    EXPECT_EQ(plan.alternatives, (StreamingAssistAlternativesSection{"Alternative", "Option",
                                                                     StreamingAssistAlternativesState::pending(),
                                                                     "Finding alternatives..."}));
    EXPECT_EQ(plan.card, (StreamingAssistCandidateCardSection{StreamingAssistCandidateCardState::pending(),
                                                              "Checking if this is worth saving..."}));
    // A pending card still takes up its place, so the divider above it is drawn from the start.
    EXPECT_TRUE(plan.showsCardDivider());
    // Rewrites are offered here, yet the row cannot be chosen until its text is complete.
    EXPECT_FALSE(plan.leadRowSelectable());
}

TEST(StreamingAnswerPlanTest, AReadingAnswerStartsWithItsExplanationAndTheTranslationOnlyWhenAskedFor) {
    // An ambiguous selection gets the same layout as reading.
    for (const InteractionMode mode : {InteractionMode::reading, InteractionMode::ambiguous}) {
        const AssistAnswerPlan plan = streamed(mode, "");
        EXPECT_FALSE(plan.writingLayout);
        EXPECT_FALSE(plan.translation);
        EXPECT_FALSE(plan.alternatives);
        EXPECT_EQ(plan.primary, (StreamingAssistPrimarySection{"Explanation", false, pending, "Explaining meaning...",
                                                               pending, "Adding usage..."}));
        EXPECT_EQ(plan.card.state.kind, CardKind::pending);
    }
    EXPECT_EQ(streamed(InteractionMode::reading, "", true).translation,
              (StreamingAssistTextSection{"Translation", false, pending, "Translating..."}));
}

// The writing answer cut where each field has just completed, in the template's order.
TEST(StreamingAnswerPlanTest, EachSectionTurnsReadyOnItsOwnAsItsFieldCompletes) {
    const std::string answer = panelSamples::writingAnswerJson();
    // Keeps everything up to and including the marker. The marker has to occur in the answer: for
    // a missing one `find` gives `npos`, and the sum wraps round to a short prefix.
    const auto cutAfter = [&](std::string_view marker) { return answer.substr(0, answer.find(marker) + marker.size()); };
    struct Step {
        std::string received;
        bool primary, alternatives, explanation, card;
    };
    // A string counts once its closing quote is in, so the first step leaves the rewrite pending
    // and the second makes it ready. The list waits for its bracket: after `Any thoughts?"` it is
    // pending, after `Any thoughts?"]` ready. The card needs the answer to its very end, and
    // cutting off the last two characters keeps it pending.
    const Step steps[] = {
        {cutAfter("hear your thoughts"), false, false, false, false},
        {cutAfter("hear your thoughts.\""), true, false, false, false},
        {cutAfter("Any thoughts?\""), true, false, false, false},
        {cutAfter("Any thoughts?\"]"), true, true, false, false},
        {cutAfter("polite follow-up.\""), true, true, true, false},
        {answer.substr(0, answer.size() - 2), true, true, true, false},
        {answer, true, true, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.received);
        const AssistAnswerPlan plan = streamed(InteractionMode::writing, step.received);
        EXPECT_EQ(plan.primary.body.isReady(), step.primary);
        // The lead row becomes selectable together with the rewrite and does not wait for the
        // other sections.
        EXPECT_EQ(plan.leadRowSelectable(), step.primary);
        EXPECT_EQ(plan.alternatives->state.kind == Kind::ready, step.alternatives);
        EXPECT_EQ(plan.primary.supportingText->isReady(), step.explanation);
        EXPECT_EQ(plan.card.state.kind == CardKind::ready, step.card);
    }
    const AssistAnswerPlan done = streamed(InteractionMode::writing, answer);
    EXPECT_EQ(done.primary.body.text, panelSamples::writingPrimary);
    EXPECT_EQ(done.alternatives->state.items,
              (std::vector<std::string>{panelSamples::firstAlternative, panelSamples::secondAlternative}));
    EXPECT_EQ(done.card.state.card, panelSamples::card());
    // The card is complete, but saving is not offered from a plan that is still streaming.
    EXPECT_FALSE(done.card.canSave);
    EXPECT_FALSE(done.card.isSaved);
}

TEST(StreamingAnswerPlanTest, EmptyBlankOrNullFieldsStayPendingToTheEnd) {
    // Both fields have fully arrived but hold nothing to show. A streaming plan leaves them
    // pending instead of hiding them, so the layout does not change before the answer is loaded.
    const AssistAnswerPlan plan =
        streamed(InteractionMode::writing, R"({"alternatives": [" ", ""], "learningInsight": null})");
    EXPECT_EQ(plan.alternatives->state.kind, Kind::pending);
    EXPECT_EQ(plan.card.state.kind, CardKind::pending);
    EXPECT_EQ(streamed(InteractionMode::writing, R"({"alternatives": []})").alternatives->state.kind, Kind::pending);
}

TEST(StreamingAnswerPlanTest, NoRowCanBeChosenWhenThePanelCannotReplaceTheSelection) {
    // The answer is complete, so the texts are ready and the flag alone keeps the rows from being
    // chosen.
    const AssistAnswerPlan plan =
        streamed(InteractionMode::writing, panelSamples::writingAnswerJson(), false, /*offersRewrites=*/false);
    EXPECT_FALSE(plan.leadRowSelectable());
    EXPECT_FALSE(plan.alternativeRowsSelectable());
}

TEST(StreamingAnswerPlanTest, AReadingAnswerShowsTheTranslationAndNeverItsAlternatives) {
    const AssistAnswerPlan plan = streamed(InteractionMode::reading, panelSamples::readingAnswerJson(true), true);
    EXPECT_EQ(plan.translation->body.text, panelSamples::readingTranslation);
    EXPECT_EQ(plan.primary.body.text, panelSamples::readingMeaning);
    EXPECT_EQ(plan.primary.supportingText->text, panelSamples::readingUsage);
    // Absent altogether, not pending: the reading layout has no such section even when the whole
    // answer is in.
    EXPECT_FALSE(plan.alternatives);
    EXPECT_EQ(plan.card.state.kind, CardKind::ready);
}

TEST(LoadedAnswerPlanTest, AWritingAnswerShowsItsRewriteAlternativesAndCardWithThePanelsFlags) {
    // The flags after the outcome are whether the card can be saved, whether it is saved already,
    // and whether rewrites are offered. The second plan swaps the first two to show that each
    // reaches its own field.
    const AssistAnswerPlan plan = AssistAnswerPlan::loaded(panelSamples::writingOutcome(), true, false, true);
    EXPECT_TRUE(plan.writingLayout);
    EXPECT_EQ(plan.primary.body.text, panelSamples::writingPrimary);
    EXPECT_EQ(plan.primary.supportingText->text, panelSamples::writingExplanation);
    EXPECT_EQ(plan.alternatives->state.items,
              (std::vector<std::string>{panelSamples::firstAlternative, panelSamples::secondAlternative}));
    EXPECT_EQ(plan.card.state.card, panelSamples::card());
    EXPECT_TRUE(plan.card.canSave);
    EXPECT_FALSE(plan.card.isSaved);
    EXPECT_TRUE(plan.leadRowSelectable());
    EXPECT_TRUE(plan.alternativeRowsSelectable());

    const AssistAnswerPlan saved = AssistAnswerPlan::loaded(panelSamples::writingOutcome(), false, true, true);
    EXPECT_FALSE(saved.card.canSave);
    EXPECT_TRUE(saved.card.isSaved);
}

TEST(LoadedAnswerPlanTest, MissingPartsAreHiddenNotPending) {
    // An outcome without a card and with an empty list of alternatives. Both sections turn hidden,
    // and the divider goes with the card.
    const AssistAnswerPlan writing =
        AssistAnswerPlan::loaded(panelSamples::writingOutcome(false, {}), false, false, false);
    EXPECT_EQ(writing.alternatives->state.kind, Kind::hidden);
    EXPECT_EQ(writing.card.state.kind, CardKind::hidden);
    EXPECT_FALSE(writing.showsCardDivider());

    const AssistAnswerPlan reading =
        AssistAnswerPlan::loaded(panelSamples::readingOutcome(false, false), false, false, true);
    // The translation is left out as a whole, whereas the writing plan above keeps its
    // alternatives section and marks it hidden.
    EXPECT_FALSE(reading.translation);
    EXPECT_FALSE(reading.showsCardDivider());
}

TEST(LoadedAnswerPlanTest, AReadingAnswerShowsTranslationThenExplanationAndOffersNoRewrite) {
    // Rewrites are offered by the last argument, but the reading mode overrides it and the plan
    // reports false.
    const AssistAnswerPlan plan = AssistAnswerPlan::loaded(panelSamples::readingOutcome(true), true, false, true);
    EXPECT_FALSE(plan.writingLayout);
    // The placeholder stays in the section after the text is ready, so a comparison has to include
    // it.
    EXPECT_EQ(plan.translation, (StreamingAssistTextSection{"Translation", false,
                                                            StreamingAssistTextState::ready(
                                                                panelSamples::readingTranslation),
                                                            "Translating..."}));
    EXPECT_EQ(plan.primary.title, "Explanation");
    EXPECT_EQ(plan.primary.body.text, panelSamples::readingMeaning);
    EXPECT_EQ(plan.primary.supportingText->text, panelSamples::readingUsage);
    EXPECT_FALSE(plan.alternatives);
    EXPECT_FALSE(plan.offersRewrites);
}

TEST(LoadedAnswerPlanTest, EqualAlternativesAreBothKept) {
    // Duplicates keep their number and order, so the text alone cannot identify a row.
    const AssistAnswerPlan plan =
        AssistAnswerPlan::loaded(panelSamples::writingOutcome(true, {"same", "same"}), true, false, true);
    EXPECT_EQ(plan.alternatives->state.items, (std::vector<std::string>{"same", "same"}));
}

}  // namespace
}  // namespace mirvel
