/*
 * Checks how a finished assistance outcome becomes a scenario card. makeCard takes the learning
 * content from the result, the source hints from the request's context and the creation time from
 * its argument. For a writing result it also picks which rewrite to record, by looking for the
 * headline in the primary text and then in the alternatives. An outcome without card content gives
 * no card.
 */
#include "engine/ScenarioCardFactory.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

CandidateCardContent cardWithHeadline(Text headline) {
    return {std::move(headline), "explanation", "usage", "tone", {"Example one.", "Example two."}};
}

// The same mode fills both mode fields of the request, so no test here depends on them differing.
// The context's own time, 10, differs from the times passed to makeCard, which lets a test tell
// which one a card got.
AssistanceRequest requestFor(InteractionMode effectiveMode) {
    const auto context = SelectionContext::make("can u take look pls", Text("Slack"), Text("slack_web"),
                                                SelectionEditability::editable, std::nullopt, LanguageMix::english,
                                                std::nullopt, std::nullopt, Instant{10});
    return AssistanceRequest{context, effectiveMode, effectiveMode, {}};
}

AssistanceOutcome writingOutcome(Text headline, Text primary, std::vector<Text> alternatives) {
    return {requestFor(InteractionMode::writing),
            WritingAssistResult{std::move(primary), std::move(alternatives), "why", cardWithHeadline(std::move(headline))}};
}

TEST(ScenarioCardFactory, WritingCardRecordsTheRewriteHoldingTheHeadline) {
    struct Case {
        const char* name;
        Text headline;
        Text primary;
        std::vector<Text> alternatives;
        Text expected;
    };
    // The search ignores case, accents and ellipses, and the rewrite is returned as written. In
    // the first row "take a look..." becomes "take a look", the primary lacks it, and the first of
    // two matching alternatives wins. A headline of only dots and spaces leaves nothing to search
    // for, so the primary is used, as it is when no rewrite matches.
    const std::vector<Case> cases{
        {"template headline found in an alternative with capitals", "take a look...", "Could you review this?",
         {"Could you Take A Look at this?", "Please take a look."}, "Could you Take A Look at this?"},
        {"primary wins when both hold it", "take a look", "Please take a look.", {"Can you take a look?"},
         "Please take a look."},
        {"only ellipses and spaces", " ... \u2026 ", "Primary.", {"take a look"}, "Primary."},
        {"accent in the headline matches the plain letter", "caf\u00e9 chat", "Primary.", {"A quick cafe chat?"},
         "A quick cafe chat?"},
        {"decomposed accent in the rewrite", "cafe chat", "Primary.", {"A quick cafe\u0301 chat?"},
         "A quick cafe\u0301 chat?"},
        {"unicode ellipsis removed", "Would you be open to\u2026", "Primary.", {"Would you be open to a call?"},
         "Would you be open to a call?"},
        {"no rewrite holds it", "circle back...", "Primary.", {"Alternative."}, "Primary."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto card = ScenarioCardFactory().makeCard(
            writingOutcome(testCase.headline, testCase.primary, testCase.alternatives), Instant{99.5});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->rewrittenText, testCase.expected);
        // The ellipses are dropped only for the search; the card keeps the headline unchanged.
        EXPECT_EQ(card->headlinePhrase, testCase.headline);
        EXPECT_EQ(card->sourceType, SourceType::writing);
    }
}

TEST(ScenarioCardFactory, CardCopiesContentAndContext) {
    const auto outcome = writingOutcome("take a look", "Could you take a look?", {});
    const auto card = ScenarioCardFactory().makeCard(outcome, Instant{1234.25});
    ASSERT_TRUE(card);
    // The id is new for each card, so it is copied from the result and the comparison covers the
    // other fields.
    const ScenarioCard expected{
        .id = card->id,
        .headlinePhrase = "take a look",
        .explanation = "explanation",
        .usageNote = "usage",
        .toneRegisterNote = "tone",
        .examples = {"Example one.", "Example two."},
        .sourceType = SourceType::writing,
        .sourceText = "can u take look pls",
        .rewrittenText = Text("Could you take a look?"),
        .sourceAppHint = Text("Slack"),
        .sourcePageHint = Text("slack_web"),
        .createdAt = Instant{1234.25},
        .userNote = std::nullopt,
    };
    EXPECT_EQ(*card, expected);

    const auto again = ScenarioCardFactory().makeCard(outcome, Instant{1234.25});
    ASSERT_TRUE(again);
    // The same outcome and time give a second card that differs by its id, and equality takes the
    // id into account.
    EXPECT_NE(again->id, card->id);
    EXPECT_NE(*again, *card);
}

TEST(ScenarioCardFactory, ReadingCardsAndAnswersWithoutCards) {
    const AssistanceOutcome reading{requestFor(InteractionMode::reading),
                                    ReadingAssistResult{std::nullopt, "m", "u", {"take a look"},
                                                        cardWithHeadline("take a look")}};
    const auto card = ScenarioCardFactory().makeCard(reading, Instant{});
    ASSERT_TRUE(card);
    EXPECT_EQ(card->sourceType, SourceType::reading);
    // A reading result has no rewrite to record.
    EXPECT_FALSE(card->rewrittenText);

    // The source type follows the request, not the case of the result.
    const AssistanceOutcome writingRequestReadingResult{requestFor(InteractionMode::writing), reading.result};
    EXPECT_EQ(ScenarioCardFactory().makeCard(writingRequestReadingResult, Instant{})->sourceType, SourceType::writing);

    const AssistanceOutcome readingWithoutCard{requestFor(InteractionMode::reading),
                                               ReadingAssistResult{std::nullopt, "m", "u", {}, std::nullopt}};
    // Without card content makeCard returns an empty optional, for reading and writing alike, so
    // callers must check before they dereference.
    EXPECT_FALSE(ScenarioCardFactory().makeCard(readingWithoutCard, Instant{}));
    const AssistanceOutcome writingWithoutCard{requestFor(InteractionMode::writing),
                                               WritingAssistResult{"p", {}, "e", std::nullopt}};
    EXPECT_FALSE(ScenarioCardFactory().makeCard(writingWithoutCard, Instant{}));
}

}  // namespace
}  // namespace mirvel
