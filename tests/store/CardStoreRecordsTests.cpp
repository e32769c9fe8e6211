/*
 * Checks that card and review records turn values into stored columns and back without loss, with
 * lists packed as JSON text and enums as names. It then holds the list reader, which has a direct
 * path for the compact form, to the results of the general JSON reader.
 */
#include "StoreTestSupport.h"

#include "store/PackedList.h"
#include "store/ReviewRecord.h"
#include "store/ScenarioCardRecord.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(CardStoreRecords, CardsPackTheirExamplesAndSourceType) {
    auto card = testing::makeCard(10);
    const ScenarioCardRecord record(card);
    EXPECT_EQ(record.sourceTypeRawValue, "writing");
    // Packed text has no space after the comma, escapes quotes and keeps the dash as raw UTF-8.
    EXPECT_EQ(record.examplesData, R"(["Let's circle back.","\"Quoted\" — dash"])");
    EXPECT_EQ(record.scenarioCard(), card);

    card.examples.clear();
    card.sourceType = SourceType::reading;
    const ScenarioCardRecord bare(card);
    // An empty list is stored as [], not as empty text.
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
    // The new history is shorter than the old one, so a match shows that it was replaced and not
    // appended to.
    reviewRecord.update(later);
    EXPECT_EQ(reviewRecord.cardID, cardID);
    EXPECT_EQ(reviewRecord.reviewState(), later);
}

// What the general JSON reader makes of stored bytes: the meaning the direct reading must keep.
template <typename Element>
std::vector<Element> readByTheGeneralReader(std::string_view bytes) {
    // Text that does not parse and a document that does not decode both end as an empty list.
    const auto document = json::parse(bytes);
    if (!document) return {};
    return json::decode<std::vector<Element>>(*document).value_or(std::vector<Element>{});
}

// Lists as the store writes them are read without building a JSON document; every other form
// reads exactly as the general JSON reader reads it.
TEST(CardStoreRecords, PackedListsReadDirectlyAsTheGeneralReaderWould) {
    const std::vector<std::vector<Text>> written{
        {},
        {"Let's circle back."},
        {"\"Quoted\" — dash", "back\\slash/slash", "line\nbreak\ttab\rreturn\bbell\fform", "稍后再说"},
    };
    for (const auto& texts : written) {
        const std::string bytes = packedList::pack(texts);
        SCOPED_TRACE(bytes);
        const auto direct = packedList::readCompactStrings(bytes);
        // The right list from unpack would not show which reader produced it, so the direct one is
        // asked on its own first.
        ASSERT_TRUE(direct) << "read by the general reader";
        EXPECT_EQ(packedList::unpack<Text>(bytes), texts);
    }
    EXPECT_TRUE(packedList::readCompactStrings(R"(["hard","again"])"));

    // Spacing, escapes, misplaced commas, mixed types, control bytes and ill-formed UTF-8, e.g.
    // \xf4\x90\x80\x80, which lies beyond U+10FFFF. What the direct reader makes of them is left
    // open; the result of unpack is what must agree.
    const std::vector<std::string> others{
        R"(["a", "b"])", R"( ["a"])", R"(["a\u00e9\u0001"])", R"(["\ud83d\ude00"])", R"(["\ud800"])", R"(["a",])",
        R"([,"a"])", R"(["a""b"])", R"(["a]")", R"(["a\x"])", R"(["a)", "[", "]", "", "[1]", R"(["a",1])", "[\"\x01\"]",
        "[\"\xc3\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x80\x94\x7f\"]", R"(["easy","good"])",
    };
    for (const auto& bytes : others) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(packedList::unpack<Text>(bytes), readByTheGeneralReader<Text>(bytes));
        EXPECT_EQ(packedList::unpack<ReviewGrade>(bytes), readByTheGeneralReader<ReviewGrade>(bytes));
    }
}

}  // namespace
}  // namespace mirvel
