/*
 * Builds in-memory repositories from cards and a map of review states, and checks which states
 * remain afterwards and that fetching has no upper count.
 */
#include "StoreTestSupport.h"

#include "store/InMemoryScenarioCardRepository.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(InMemoryScenarioCardRepository, StartingStatesAreKeptGivenFreshOrDropped) {
    const auto scheduled = testing::makeCard(1);
    const auto unscheduled = testing::makeCard(2);
    const ReviewState given{{ReviewGrade::easy}, 2, Instant{50}, Instant{40}};
    const Uuid orphan = Uuid::random();
    // Lower bound for the due date that construction gives the card without a state.
    const Instant before = Instant::now();

    InMemoryScenarioCardRepository repository({scheduled, unscheduled}, {{scheduled.id, given}, {orphan, given}});

    EXPECT_EQ(repository.reviewState(scheduled.id), given);
    const auto fresh = repository.reviewState(unscheduled.id);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->easeHistory.empty());
    EXPECT_EQ(fresh->intervalDays, 0);
    EXPECT_GE(fresh->dueDate, before);
    EXPECT_FALSE(repository.reviewState(orphan));
}

TEST(InMemoryScenarioCardRepository, FetchesEveryCardWithoutALimit) {
    InMemoryScenarioCardRepository repository({}, {});
    // The index becomes the creation time, so cards are saved oldest first and have to come back
    // in reverse, from 249 down to 0.
    for (int index = 0; index < 250; ++index) repository.save(testing::makeCard(index));
    const auto cards = repository.fetchCards();
    ASSERT_EQ(cards.size(), 250u);
    EXPECT_EQ(cards.front().createdAt, Instant{249});
    EXPECT_EQ(cards.back().createdAt, Instant{0});
}

}  // namespace
}  // namespace mirvel
