/*
 * Checks that a stored card and its review state survive being written as JSON text and read back,
 * and that unreadable values refuse the whole record. Each test starts from sampleCard(), which
 * leaves userNote unset, or from a review state built on the spot, and then changes one thing.
 */
#include "model/ReviewItem.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// The creation time has a long fraction, so any rounding on the way through text would show as an
// unequal card.
ScenarioCard sampleCard() {
    return ScenarioCard{
        .id = *Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
        .headlinePhrase = "circle back",
        .explanation = "return to a topic",
        .usageNote = "meetings",
        .toneRegisterNote = "neutral",
        .examples = {"Let's circle back."},
        .sourceType = SourceType::writing,
        .sourceText = "source",
        .rewrittenText = Text("rewrite"),
        .createdAt = Instant{812345678.987654321},
    };
}

TEST(CardRecords, JsonRoundTripsExactlyAndLeavesAbsentOptionalsOut) {
    const auto card = sampleCard();
    const auto encoded = card.toJson();
    EXPECT_EQ(encoded.at("id"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_FALSE(encoded.contains("userNote"));
    // Dumping and parsing sends the card through real text, which also tests how its numbers are
    // printed.
    EXPECT_EQ(ScenarioCard::fromJson(*json::parse(json::dump(encoded))), card);

    const ReviewState state{{ReviewGrade::hard, ReviewGrade::again}, 3, Instant{1.5}, Instant{0.25}};
    EXPECT_EQ(ReviewState::fromJson(*json::parse(json::dump(state.toJson()))), state);
    EXPECT_EQ(json::dump(state.toJson().at("easeHistory")), R"(["hard","again"])");
}

TEST(CardRecords, ReadingFailsOnBadGradesSourceTypesAndIdentifiers) {
    auto encoded = sampleCard().toJson();
    // Source types are matched by exact case: "Writing" is refused where the sample's own encoding
    // is accepted.
    encoded["sourceType"] = "Writing";
    EXPECT_FALSE(ScenarioCard::fromJson(encoded));
    // Encoded afresh, so that the bad source type above cannot be the reason for the next refusal.
    encoded = sampleCard().toJson();
    encoded["id"] = "not-a-uuid";
    EXPECT_FALSE(ScenarioCard::fromJson(encoded));
    EXPECT_FALSE(ReviewState::fromJson(*json::parse(R"({"easeHistory":["good"],"intervalDays":1,"dueDate":0})")));
}

TEST(CardRecords, EqualityCoversHistoryOrderAndNotes) {
    const ReviewState newerHard{{ReviewGrade::hard, ReviewGrade::again}, 1, Instant{0}, std::nullopt};
    const ReviewState newerAgain{{ReviewGrade::again, ReviewGrade::hard}, 1, Instant{0}, std::nullopt};
    // Both histories hold one hard and one again; only their order differs.
    EXPECT_NE(newerHard, newerAgain);
    auto annotated = sampleCard();
    annotated.userNote = Text("mine");
    EXPECT_NE(annotated, sampleCard());
}

}  // namespace
}  // namespace mirvel
