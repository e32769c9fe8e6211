/*
 * Checks the values that make up an answer: the card, the writing and reading results, the wrapper
 * that holds either one, and the outcome that pairs a result with its request. Equality is tested
 * by building two values and changing one respect of the second. JSON is tested by encoding and
 * decoding again, then by decoding written-out texts that each break one rule. card() and
 * requestAt() build the shared values afresh on each call, so a test can alter its copy freely.
 */
#include "model/AssistanceOutcome.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

CandidateCardContent card() {
    return {"circle back", "return to a topic", "meetings", "neutral, workplace", {"One.", "Two."}};
}

// Every mode is fixed to reading, so two requests made here can differ only through the instant
// given to the preview context.
AssistanceRequest requestAt(Instant instant) {
    auto context = SelectionContext::previewReading(instant);
    return {context, InteractionMode::reading, InteractionMode::reading,
            RoutingDiagnostics{.effectiveMode = InteractionMode::reading}};
}

TEST(AnswerRecords, CardEqualityIsOrderedAndCaseSensitive) {
    auto swapped = card();
    // The same two examples stay on the card and only their order changes, so a comparison that
    // ignored order would fail here.
    std::swap(swapped.examples[0], swapped.examples[1]);
    EXPECT_NE(card(), swapped);
    auto upper = card();
    upper.headlinePhrase = "Circle back";
    EXPECT_NE(card(), upper);
    auto decomposed = card();
    decomposed.explanation = "return to a topic";
    EXPECT_EQ(card(), decomposed);
}

TEST(AnswerRecords, ResultCasesAndAccessors) {
    const WritingAssistResult writing{"Same text", {"Alt"}, "Why", std::nullopt};
    const ReadingAssistResult reading{Text("translated"), "Same text", "usage", {"Alt"}, std::nullopt};
    // Equal main text and equal alternatives do not make a writing result equal to a reading one.
    EXPECT_NE(AssistanceResult(writing), AssistanceResult(reading));
    // A reading result answers with its second field, not with the optional translation in front
    // of it.
    EXPECT_EQ(AssistanceResult(reading).primaryText(), Text("Same text"));
    EXPECT_EQ(AssistanceResult(writing).primaryText(), Text("Same text"));
    EXPECT_EQ(AssistanceResult(reading).alternatives(), std::vector<Text>{"Alt"});
}

TEST(AnswerRecords, OutcomesCompareTheirRequestsCaptureInstant) {
    const ReadingAssistResult reading{std::nullopt, "m", "u", {}, card()};
    EXPECT_EQ((AssistanceOutcome{requestAt(Instant{1}), reading}), (AssistanceOutcome{requestAt(Instant{1}), reading}));
    EXPECT_NE((AssistanceOutcome{requestAt(Instant{1}), reading}), (AssistanceOutcome{requestAt(Instant{2}), reading}));
}

TEST(AnswerRecords, JsonForms) {
    const WritingAssistResult writing{"p", {"a"}, "e", std::nullopt};
    const auto writingJson = writing.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : writingJson.items()) keys.push_back(key);
    // The missing card leaves no key at all, not even a null one.
    EXPECT_EQ(keys, (std::vector<std::string>{"alternatives", "explanation", "primarySuggestion"}));
    const WritingAssistResult withCard{"p", {"a"}, "e", card()};
    EXPECT_EQ(WritingAssistResult::fromJson(withCard.toJson()), withCard);
    const ReadingAssistResult reading{Text("t"), "m", "u", {}, card()};
    EXPECT_EQ(ReadingAssistResult::fromJson(reading.toJson()), reading);

    // The parsed value is dereferenced unchecked, so each text below must be well-formed JSON; a
    // refusal then comes from fromJson alone.
    const auto decodeCard = [](std::string_view text) { return CandidateCardContent::fromJson(*json::parse(text)); };
    const auto emptyExamples = decodeCard(
        R"({"headlinePhrase":"h","explanation":"e","usageNote":"u","toneRegisterNote":"t","examples":[]})");
    ASSERT_TRUE(emptyExamples);
    EXPECT_TRUE(emptyExamples->examples.empty());
    // An empty list of examples is accepted above, but a string in its place refuses the whole
    // card, as do a missing tone note and a numeric headline.
    EXPECT_FALSE(decodeCard(R"({"headlinePhrase":"h","explanation":"e","usageNote":"u","toneRegisterNote":"t","examples":"x"})"));
    EXPECT_FALSE(decodeCard(R"({"headlinePhrase":"h","explanation":"e","usageNote":"u","examples":[]})"));
    EXPECT_FALSE(decodeCard(R"({"headlinePhrase":1,"explanation":"e","usageNote":"u","toneRegisterNote":"t","examples":[]})"));
}

}  // namespace
}  // namespace mirvel
