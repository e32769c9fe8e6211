/*
 * Checks what the peek is to show as plain values, without creating a window. A card plan is made
 * from a card and the expanded flag; a content plan is made from a view state and the same flag,
 * and holds a card plan only when a card is loaded.
 */
#include "PeekTestSupport.h"
#include "peek/LearningPeekContentPlan.h"
#include "store/ScenarioCardCaptions.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace mirvel::testing;
using Texts = std::vector<std::string>;

TEST(LearningPeekCardPlan, ShowsTheFirstExampleCollapsedAndEverythingExpanded) {
    ScenarioCard card = peekCard("circle back", {"First.", "Second.", "Third."});
    card.usageNote = "";

    const auto collapsed = LearningPeekCardPlan::make(card, false);
    EXPECT_EQ(collapsed.headline, "circle back");
    EXPECT_EQ(collapsed.explanation, "What it means.");
    // Collapsing cuts three examples down to the first, and the details are absent altogether
    // instead of being present but empty.
    EXPECT_EQ(collapsed.visibleExamples, Texts{"First."});
    EXPECT_FALSE(collapsed.details);
    EXPECT_EQ(collapsed.expandTitle, "More");
    EXPECT_EQ(collapsed.expandSymbol, "chevron.down");

    const auto expanded = LearningPeekCardPlan::make(card, true);
    EXPECT_EQ(expanded.visibleExamples, (Texts{"First.", "Second.", "Third."}));
    ASSERT_TRUE(expanded.details);
    // An empty note keeps its section.
    EXPECT_EQ(*expanded.details, (LearningPeekCardPlan::Details{"When you'd use it", "", "Tone", "Neutral.",
                                                                ScenarioCardCaptions::savedCaption(card)}));
    EXPECT_EQ(expanded.expandTitle, "Less");
    EXPECT_EQ(expanded.expandSymbol, "chevron.up");
}

TEST(LearningPeekCardPlan, ACardWithoutExamplesShowsNone) {
    // Both states are tried because they choose their examples differently: collapsed takes the
    // first one, which does not exist here.
    EXPECT_TRUE(LearningPeekCardPlan::make(peekCard("touch base"), false).visibleExamples.empty());
    EXPECT_TRUE(LearningPeekCardPlan::make(peekCard("touch base"), true).visibleExamples.empty());
}

TEST(LearningPeekContentPlan, NamesTheMessagesOfAFailedReadAndOfAnEmptyStore) {
    // The title is fixed, while the message is the failure's own text passed through unchanged.
    const auto failed = LearningPeekContentPlan::make(LearningPeekViewState::failed("The card store is locked."), false);
    EXPECT_EQ(failed.kind, LearningPeekContentPlan::Kind::failureMessage);
    EXPECT_EQ(failed.title, "Couldn't load your cards");
    EXPECT_EQ(failed.message, "The card store is locked.");
    EXPECT_FALSE(failed.card);

    // The expanded flag is set here, yet the result is still just a message.
    const auto empty = LearningPeekContentPlan::make(LearningPeekViewState::empty(), true);
    EXPECT_EQ(empty.kind, LearningPeekContentPlan::Kind::emptyMessage);
    EXPECT_EQ(empty.title, "No learning cards yet");
    EXPECT_EQ(empty.message,
              "Learning Peek is stocked from cards you save in Quick Assist. Once one exists, Mirvel will surface it "
              "here when no text is selected.");

    const ScenarioCard card = peekCard("circle back");
    const auto loaded = LearningPeekContentPlan::make(LearningPeekViewState::loaded(card), true);
    EXPECT_EQ(loaded.kind, LearningPeekContentPlan::Kind::card);
    // Comparing with a card plan made directly shows that the flag is handed on: a collapsed plan
    // would lack the details and be titled "More".
    EXPECT_EQ(loaded.card, LearningPeekCardPlan::make(card, true));
}

}  // namespace
}  // namespace mirvel
