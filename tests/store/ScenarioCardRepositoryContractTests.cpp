/*
 * Runs one set of tests against both the in-memory and the persistent repository, so that either
 * can stand in for the other. A harness owns each form and also plants a review state without a
 * card, which the common interface refuses to store. The fixture makes a new harness for each test
 * from the factory in the test parameter, and the tests reach the repository through it. Behaviour
 * in which the two forms differ, such as the limit on fetched cards, does not belong here.
 */
#include "StoreTestSupport.h"

#include "store/InMemoryScenarioCardRepository.h"
#include "store/MirvelPersistenceStack.h"
#include "store/PersistentScenarioCardRepository.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mirvel {
namespace {

using testing::makeCard;

// One form of the repository, with a way to put a review state without a card into its store,
// as a damaged or half-written store can hold one.
class RepositoryHarness {
public:
    // Harnesses are destroyed through a pointer to this base, which needs a virtual destructor to
    // clean up the repository and its directory.
    virtual ~RepositoryHarness() = default;
    // Ask for the repository again after planting an orphan, because a harness may replace the
    // object behind the reference.
    virtual ScenarioCardRepository& repository() = 0;
    virtual void plantOrphanReviewState(const Uuid& cardID, const ReviewState& state) = 0;
};

class InMemoryHarness final : public RepositoryHarness {
public:
    ScenarioCardRepository& repository() override { return *repository_; }

    // The in-memory form can only be handed an orphan at construction.
    void plantOrphanReviewState(const Uuid& cardID, const ReviewState& state) override {
        // Everything is read out of the old repository before it is replaced, so the saved cards
        // and their states carry over.
        const auto cards = repository_->fetchCards();
        // The planted state goes in first and emplace does not overwrite, so it would win over the
        // state of a card with the same identifier.
        std::map<Uuid, ReviewState> states{{cardID, state}};
        // Dereferencing relies on each fetched card having a review state, which saving a card
        // provides.
        for (const auto& card : cards) states.emplace(card.id, *repository_->reviewState(card.id));
        repository_ = std::make_unique<InMemoryScenarioCardRepository>(cards, states);
    }

private:
    std::unique_ptr<InMemoryScenarioCardRepository> repository_ =
        std::make_unique<InMemoryScenarioCardRepository>(std::vector<ScenarioCard>{}, std::map<Uuid, ReviewState>{});
};

class PersistentHarness final : public RepositoryHarness {
public:
    ScenarioCardRepository& repository() override { return repository_; }

    void plantOrphanReviewState(const Uuid& cardID, const ReviewState& state) override {
        // Goes around the repository, which ignores a review state for an unknown card. Just the
        // identifier, interval and due date come from the arguments, while the last review and
        // history are fixed. A test that needs those two would have to extend this statement.
        testing::RawDatabase(storeFile()).execute(
            "INSERT INTO ReviewRecord (cardID, intervalDays, dueDate, lastReviewedAt, easeHistoryData) VALUES ('" +
            cardID.string() + "', " + std::to_string(state.intervalDays) + ", " +
            std::to_string(state.dueDate.secondsSinceReferenceDate) + ", NULL, X'5B5D')");
    }

private:
    std::filesystem::path storeFile() const { return directory_.path() / "MirvelAlphaV3.sqlite"; }

    // Must stay ahead of the repository: members are built in this order, and the store path needs
    // the directory. Destruction runs the other way, so the repository goes before its directory.
    testing::TemporaryDirectory directory_;
    PersistentScenarioCardRepository repository_{ModelContext(MirvelPersistenceStack::makeContainer(storeFile()))};
};

struct RepositoryForm {
    std::string name;
    // A factory and not a finished harness, because the parameter is shared by the whole suite
    // while each test needs an empty store.
    std::function<std::unique_ptr<RepositoryHarness>()> make;
};

class ScenarioCardRepositoryContract : public ::testing::TestWithParam<RepositoryForm> {
protected:
    void SetUp() override { harness_ = GetParam().make(); }
    ScenarioCardRepository& repository() { return harness_->repository(); }

    std::unique_ptr<RepositoryHarness> harness_;
};

TEST_P(ScenarioCardRepositoryContract, NewCardIsStoredExactlyAndDueAtOnce) {
    const auto card = makeCard(812345678.987654321);
    // The two readings around the save bracket the due date that it assigns. The later one then
    // serves as the query time, at which the card has to be due.
    const Instant before = Instant::now();
    repository().save(card);
    const Instant after = Instant::now();

    EXPECT_EQ(repository().card(card.id), card);
    const auto state = repository().reviewState(card.id);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->easeHistory.empty());
    EXPECT_EQ(state->intervalDays, 0);
    EXPECT_GE(state->dueDate, before);
    EXPECT_LE(state->dueDate, after);
    EXPECT_FALSE(state->lastReviewedAt);

    const auto due = repository().fetchDueReviewItems(after);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0], (ReviewItem{card, *state}));
}

TEST_P(ScenarioCardRepositoryContract, SavingTwiceKeepsOneCardAndItsReviewState) {
    auto card = makeCard(100);
    repository().save(card);
    const ReviewState reviewed{{ReviewGrade::easy}, 2, Instant{5000.25}, Instant{4000.5}};
    repository().saveReviewState(card.id, reviewed);

    // The identifier stays the same, so this is a changed version of the stored card. Saving it
    // has to replace the card's fields but may create a review state only where none exists, or
    // the learner's progress would be lost.
    card.headlinePhrase = "follow up";
    card.createdAt = Instant{200};
    card.userNote = Text("carried along");
    repository().save(card);

    EXPECT_EQ(repository().fetchCards(), std::vector<ScenarioCard>{card});
    EXPECT_EQ(repository().reviewState(card.id), reviewed);
}

TEST_P(ScenarioCardRepositoryContract, CardsComeNewestFirst) {
    const auto middle = makeCard(200);
    const auto oldest = makeCard(100);
    const auto newest = makeCard(300);
    // Neither oldest nor newest first, so returning cards in saving order or its reverse would
    // fail.
    for (const auto& card : {middle, oldest, newest}) repository().save(card);
    EXPECT_EQ(repository().fetchCards(), (std::vector<ScenarioCard>{newest, middle, oldest}));
}

TEST_P(ScenarioCardRepositoryContract, NotesAreSetUnchangedAndCleared) {
    const auto card = makeCard(100);
    repository().save(card);

    // The surrounding spaces and the newline have to survive, since trimming is left to whoever
    // shows the text.
    repository().updateUserNote(Text("  my own words \n"), card.id);
    auto expected = card;
    expected.userNote = Text("  my own words \n");
    EXPECT_EQ(repository().card(card.id), expected);

    repository().updateUserNote(std::nullopt, card.id);
    EXPECT_EQ(repository().card(card.id), card);
}

TEST_P(ScenarioCardRepositoryContract, DeletingRemovesTheCardAndItsReviewState) {
    const auto kept = makeCard(100);
    const auto deleted = makeCard(200);
    repository().save(kept);
    repository().save(deleted);

    repository().deleteCard(deleted.id);

    EXPECT_FALSE(repository().card(deleted.id));
    EXPECT_FALSE(repository().reviewState(deleted.id));
    EXPECT_EQ(repository().fetchCards(), std::vector<ScenarioCard>{kept});
    // Saving made the kept card due at once, so it is the one item left. A leftover from the
    // deleted card would make the count two.
    const auto due = repository().fetchDueReviewItems(Instant::now());
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].card, kept);
}

TEST_P(ScenarioCardRepositoryContract, UnknownIdentifiersChangeNothing) {
    const auto card = makeCard(100);
    repository().save(card);
    // Taken before the operations, so that a change to the known card's schedule shows up as well
    // as a stray new record.
    const auto state = repository().reviewState(card.id);
    const Uuid unknown = Uuid::random();

    const std::vector<std::pair<std::string, std::function<void()>>> operations{
        {"updateUserNote", [&] { repository().updateUserNote(Text("note"), unknown); }},
        {"deleteCard", [&] { repository().deleteCard(unknown); }},
        {"saveReviewState", [&] { repository().saveReviewState(unknown, ReviewState{{}, 1, Instant{0}, {}}); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        operation();
        EXPECT_EQ(repository().fetchCards(), std::vector<ScenarioCard>{card});
        EXPECT_EQ(repository().reviewState(card.id), state);
        EXPECT_FALSE(repository().card(unknown));
        EXPECT_FALSE(repository().reviewState(unknown));
        EXPECT_EQ(repository().fetchDueReviewItems(Instant::now()).size(), 1u);
    }
}

TEST_P(ScenarioCardRepositoryContract, DueItemsIncludeTheBoundaryAndComeEarliestFirst) {
    // The fraction .125 is exact in binary, so the comparison at the boundary involves no
    // rounding. The steps of 0.001 seconds are far larger than the spacing of doubles at this
    // size.
    const Instant boundary{800000000.125};
    const auto atBoundary = makeCard(1);
    const auto earlier = makeCard(2);
    const auto later = makeCard(3);
    // Saved in neither due order nor its reverse, so the query has to sort. The middle entry is
    // due just after the boundary and must stay out.
    const std::vector<std::pair<ScenarioCard, Instant>> schedule{
        {atBoundary, boundary},
        {later, boundary.addingSeconds(0.001)},
        {earlier, boundary.addingSeconds(-86400)},
    };
    for (const auto& [card, dueDate] : schedule) {
        repository().save(card);
        repository().saveReviewState(card.id, ReviewState{{ReviewGrade::hard}, 1, dueDate, Instant{0}});
    }

    const auto due = repository().fetchDueReviewItems(boundary);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].card, earlier);
    EXPECT_EQ(due[1].card, atBoundary);
    EXPECT_EQ(due[1].reviewState.dueDate, boundary);
    // A millisecond earlier the boundary card is not yet due, which leaves just the one from the
    // day before.
    EXPECT_TRUE(repository().fetchDueReviewItems(boundary.addingSeconds(-0.001)).size() == 1u);
}

TEST_P(ScenarioCardRepositoryContract, ReviewStatesWithoutACardAreSkipped) {
    const auto card = makeCard(100);
    repository().save(card);
    const Uuid orphan = Uuid::random();
    // Due at 0, long before the query time, so the date alone would put the orphan in the list. It
    // has to be left out for want of a card.
    harness_->plantOrphanReviewState(orphan, ReviewState{{}, 0, Instant{0}, {}});

    const auto due = repository().fetchDueReviewItems(Instant::now());
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].card, card);
    EXPECT_FALSE(repository().card(orphan));
}

// A further repository form joins the contract by adding an entry here. Its name becomes the end
// of the test names, where GoogleTest accepts just letters, digits and underscores, and has to be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScenarioCardRepositoryContract,
    ::testing::Values(RepositoryForm{"InMemory", [] { return std::make_unique<InMemoryHarness>(); }},
                      RepositoryForm{"Persistent", [] { return std::make_unique<PersistentHarness>(); }}),
    [](const ::testing::TestParamInfo<RepositoryForm>& info) { return info.param.name; });

}  // namespace
}  // namespace mirvel
