/*
 * Runs the persistent repository against a real database file in a temporary directory. Each test
 * opens the repository through the fixture, and many also reach the same file through a raw
 * connection, to look at stored values, damage them, install failing triggers or hold a lock. What
 * the repository returns next then shows how it copes with that state of the file. Tests that open
 * the file a second time check that the data is in it and not just in memory.
 */
#include "StoreTestSupport.h"

#include "core/Error.h"
#include "store/MirvelPersistenceStack.h"
#include "store/PersistentScenarioCardRepository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace mirvel {
namespace {

using testing::makeCard;
using testing::RawDatabase;

class PersistentScenarioCardRepositoryTest : public ::testing::Test {
protected:
    std::filesystem::path storeFile() const { return directory_.path() / "MirvelAlphaV3.sqlite"; }

    // Builds a new container over the same path on each call, so a second call reads what an
    // earlier repository wrote. The directory belongs to the fixture and outlives the repositories
    // that a test holds.
    std::unique_ptr<PersistentScenarioCardRepository> open() {
        return std::make_unique<PersistentScenarioCardRepository>(ModelContext(MirvelPersistenceStack::makeContainer(storeFile())));
    }

    testing::TemporaryDirectory directory_;
};

TEST_F(PersistentScenarioCardRepositoryTest, FetchesOnlyTheTwoHundredNewestCards) {
    auto repository = open();
    std::vector<ScenarioCard> cards;
    // 37 and 250 share no factor, so index * 37 % 250 takes each value from 0 to 249 once: index 6
    // gives 222 and index 7 gives 9. No two cards share a creation time, which leaves one possible
    // order.
    for (int index = 0; index < 250; ++index) {
        // Saved out of creation order, so the store has to sort.
        cards.push_back(makeCard(1000.0 + ((index * 37) % 250)));
        repository->save(cards.back());
    }
    std::ranges::sort(cards, std::ranges::greater{}, &ScenarioCard::createdAt);
    // Keeps the creation times from 1249 down to 1050, the newest 200 of 250.
    cards.resize(200);

    EXPECT_EQ(repository->fetchCards(), cards);
}

TEST_F(PersistentScenarioCardRepositoryTest, CardsAndSchedulesSurviveReopeningExactly) {
    // Instants that are not whole milliseconds, and one whose double has no short decimal form.
    auto card = makeCard(812345678.987654321);
    card.userNote = Text("kept");
    const ReviewState state{{ReviewGrade::hard, ReviewGrade::again}, 6, Instant{0.1 + 0.2}, Instant{-1.0 / 3.0}};
    {
        // The repository is destroyed at the end of this block, so the later reads have to come
        // from the file.
        auto repository = open();
        repository->save(card);
        repository->saveReviewState(card.id, state);
    }

    auto reopened = open();
    EXPECT_EQ(reopened->card(card.id), card);
    EXPECT_EQ(reopened->reviewState(card.id), state);
    EXPECT_EQ(reopened->card(card.id)->createdAt.secondsSinceReferenceDate, 812345678.987654321);

    RawDatabase raw(storeFile());
    // SQLite records write-ahead logging in the database file itself, so a separate connection can
    // see the mode that the repository chose.
    EXPECT_EQ(raw.queryText("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.queryText("SELECT value FROM StoreMetadata WHERE key = 'schemaVersion'"), "1.0.0");
    EXPECT_EQ(raw.queryText("SELECT easeHistoryData FROM ReviewRecord"), R"(["hard","again"])");
    // Compares doubles exactly. A column written as rounded decimal text would give 0.3 instead of
    // 0.30000000000000004 and fail.
    EXPECT_EQ(raw.queryReal("SELECT dueDate FROM ReviewRecord"), 0.1 + 0.2);
}

TEST_F(PersistentScenarioCardRepositoryTest, DamagedStoredValuesReadAsDefaultsWithTheRestIntact) {
    auto repository = open();
    const auto card = makeCard(500);
    repository->save(card);
    const ReviewState state{{ReviewGrade::easy}, 4, Instant{900.5}, Instant{800.25}};
    repository->saveReviewState(card.id, state);

    struct Case {
        std::string assignment;
        std::function<void(ScenarioCard&, ReviewState&)> expectedChange;
    };
    // One bad entry costs the entire list: '["one", 2]' reads as no examples, not as "one", and a
    // history holding "good" loses its "easy" as well. Source types match by exact case, so
    // 'Writing' falls back to reading.
    const std::vector<Case> cases{
        {"UPDATE ScenarioCardRecord SET examplesData = X''", [](auto& c, auto&) { c.examples.clear(); }},
        {"UPDATE ScenarioCardRecord SET examplesData = 'not json'", [](auto& c, auto&) { c.examples.clear(); }},
        {"UPDATE ScenarioCardRecord SET examplesData = '[\"one\", 2]'", [](auto& c, auto&) { c.examples.clear(); }},
        {"UPDATE ScenarioCardRecord SET sourceTypeRawValue = 'Writing'", [](auto& c, auto&) { c.sourceType = SourceType::reading; }},
        {"UPDATE ScenarioCardRecord SET sourceTypeRawValue = ''", [](auto& c, auto&) { c.sourceType = SourceType::reading; }},
        {"UPDATE ReviewRecord SET easeHistoryData = '[\"easy\",\"good\"]'", [](auto&, auto& s) { s.easeHistory.clear(); }},
        {"UPDATE ReviewRecord SET easeHistoryData = X''", [](auto&, auto& s) { s.easeHistory.clear(); }},
    };
    for (const auto& [assignment, expectedChange] : cases) {
        SCOPED_TRACE(assignment);
        // Saving both again overwrites the damage of the previous round, so each case starts from
        // intact rows. The repository stays open while the raw connection changes them, so its
        // reads must pick up outside changes.
        repository->save(card);
        repository->saveReviewState(card.id, state);
        RawDatabase(storeFile()).execute(assignment);

        auto expectedCard = card;
        auto expectedState = state;
        expectedChange(expectedCard, expectedState);
        EXPECT_EQ(repository->card(card.id), expectedCard);
        EXPECT_EQ(repository->reviewState(card.id), expectedState);
    }
}

TEST_F(PersistentScenarioCardRepositoryTest, AFailedOperationLeavesTheStoreAsItWas) {
    auto repository = open();
    const auto kept = makeCard(100);
    repository->save(kept);

    struct Case {
        std::string trigger;
        std::function<void()> operation;
    };
    const auto rejected = makeCard(200);
    const std::vector<Case> cases{
        // The card row is written before the review row fails.
        {"CREATE TRIGGER failing BEFORE INSERT ON ReviewRecord BEGIN SELECT RAISE(ABORT, 'disk refused'); END",
         [&] { repository->save(rejected); }},
        // The card row is deleted before the review row fails.
        {"CREATE TRIGGER failing BEFORE DELETE ON ReviewRecord BEGIN SELECT RAISE(ABORT, 'disk refused'); END",
         [&] { repository->deleteCard(kept.id); }},
    };
    for (const auto& [trigger, operation] : cases) {
        SCOPED_TRACE(trigger);
        // RAISE(ABORT) undoes just the failing statement, so taking back the card row written or
        // deleted before it is up to the repository's own transaction.
        RawDatabase(storeFile()).execute(trigger);
        EXPECT_THROW(operation(), PlatformError);
        // The trigger is part of the database and stays until dropped. Left in place, it would
        // also stop the later save or delete.
        RawDatabase(storeFile()).execute("DROP TRIGGER failing");

        // A later successful operation must not carry anything of the failed one into the store.
        const auto later = makeCard(50);
        repository->save(later);
        EXPECT_EQ(repository->fetchCards(), (std::vector<ScenarioCard>{kept, later}));
        EXPECT_TRUE(repository->reviewState(kept.id));
        EXPECT_FALSE(repository->card(rejected.id));
        // Leaves the kept card alone in the store, as the next case and the final check expect.
        repository->deleteCard(later.id);
    }
    EXPECT_EQ(open()->fetchCards(), std::vector<ScenarioCard>{kept});
}

TEST_F(PersistentScenarioCardRepositoryTest, OrphansAmongTheFiftyEarliestShortenTheDueList) {
    auto repository = open();
    for (int index = 0; index < 60; ++index) {
        const auto card = makeCard(index);
        repository->save(card);
        repository->saveReviewState(card.id, ReviewState{{}, 1, Instant{1000.0 + index}, {}});
    }
    // Due at 0, this row sorts ahead of the cards, which are due from 1000 to 1059. It takes one
    // of the fifty places before being skipped, so 49 cards remain and the last is due at 1048.
    RawDatabase(storeFile())
        .execute("INSERT INTO ReviewRecord (cardID, intervalDays, dueDate, lastReviewedAt, easeHistoryData) "
                 "VALUES ('" + Uuid::random().string() + "', 0, 0, NULL, X'')");

    const auto due = repository->fetchDueReviewItems(Instant{5000});
    ASSERT_EQ(due.size(), 49u);
    EXPECT_EQ(due.front().reviewState.dueDate, Instant{1000});
    EXPECT_EQ(due.back().reviewState.dueDate, Instant{1048});
}

TEST_F(PersistentScenarioCardRepositoryTest, WaitsForAnotherCopyHoldingTheStoreForAMoment) {
    auto repository = open();
    std::promise<void> locked;
    std::thread otherCopy([&, file = storeFile()] {
        RawDatabase other(file);
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
        // save meets a locked store.
        other.execute("BEGIN IMMEDIATE");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute("COMMIT");
    });
    // Without this wait the save could finish before the other thread has the lock, and the test
    // would prove nothing about waiting.
    locked.get_future().wait();

    const auto card = makeCard(1);
    EXPECT_NO_THROW(repository->save(card));
    // A thread still joinable when destroyed ends the program. The check above records a failure
    // without returning, so this line is reached either way.
    otherCopy.join();
    EXPECT_EQ(repository->card(card.id), card);
}

}  // namespace
}  // namespace mirvel
