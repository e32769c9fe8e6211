#include "StoreTestSupport.h"

#include "store/ReviewRecord.h"
#include "store/ScenarioCardRecord.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(CardStoreRecords, CardsPackTheirExamplesAndSourceType) {
    auto card = testing::makeCard(10);
    const ScenarioCardRecord record(card);
    EXPECT_EQ(record.sourceTypeRawValue, "writing");
    EXPECT_EQ(record.examplesData, R"(["Let's circle back.","\"Quoted\" — dash"])");
    EXPECT_EQ(record.scenarioCard(), card);

    card.examples.clear();
    card.sourceType = SourceType::reading;
    const ScenarioCardRecord bare(card);
    EXPECT_EQ(bare.examplesData, "[]");
    EXPECT_EQ(bare.sourceTypeRawValue, "reading");
    EXPECT_EQ(bare.scenarioCard(), card);
}

TEST(CardStoreRecords, UpdatingOverwritesEverythingButTheIdentity) {
    const auto original = testing::makeCard(10);
    ScenarioCardRecord cardRecord(original);
    auto changed = testing::makeCard(20, "follow up");
    changed.userNote = Text("new note");
    cardRecord.update(changed);
    auto expectedCard = changed;
    expectedCard.id = original.id;
    EXPECT_EQ(cardRecord.scenarioCard(), expectedCard);

    const Uuid cardID = Uuid::random();
    ReviewRecord reviewRecord(cardID, ReviewState{{ReviewGrade::hard, ReviewGrade::again}, 1, Instant{1}, std::nullopt});
    EXPECT_EQ(reviewRecord.easeHistoryData, R"(["hard","again"])");
    const ReviewState later{{ReviewGrade::easy}, 3, Instant{9}, Instant{5}};
    reviewRecord.update(later);
    EXPECT_EQ(reviewRecord.cardID, cardID);
    EXPECT_EQ(reviewRecord.reviewState(), later);
}

}  // namespace
}  // namespace mirvel
