/*
 * Drives LearningPeekModel through reload() with a scripted card store and, where the choice
 * matters, a fixed random source, then checks the state, the last presented card and the signals.
 * A parameterised suite covers a single choice, with at most one earlier reload to set the card to
 * avoid. The separate tests cover sequences: a failed read between good ones, expansion across a
 * reload, and repeated reloads of one card. The model reads the store on reload(), so each test
 * prepares the store first and calls reload() after.
 */
#include "PeekTestSupport.h"
#include "peek/LearningPeekModel.h"

#include <gtest/gtest.h>


namespace mirvel {
namespace {

using namespace mirvel::testing;

// One reload of a store of cards named "A", "B", "C" ... (newest first), after the card at
// `lastShown` was shown (or a deleted one, or none), with the random source answering `answer`.
struct ChoiceCase {
    std::string name;
    int cardCount = 0;
    enum class LastShown { none, deleted, card } lastShownKind = LastShown::none;
    // Used only when lastShownKind is `card`, and must then be below cardCount, because it indexes
    // the built cards unchecked.
    int lastShown = 0;
    // May lie outside the range asked for: the cases pass -5 and 99 with three candidates to show
    // that the model limits the answer itself.
    int answer = 0;
    bool fetchFails = false;
    // The card shown ("" for none), and the counts the random source was asked about.
    std::string expectedHeadline;
    // Left empty, it requires that the random source is not asked at all, as when one candidate
    // remains or the read fails.
    std::vector<int> expectedRandomCounts;
};

class LearningPeekChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LearningPeekChoice, PicksACardAtRandomButNeverTheOneShownLastWhileAnotherExists) {
    const ChoiceCase& test = GetParam();
    std::vector<ScenarioCard> cards;
    // The index doubles as the age in minutes, so "A" is the newest at 0 and "C" is 2 minutes old.
    // The candidates then line up with the letters, and answer 0 means the first letter left.
    for (int index = 0; index < test.cardCount; ++index) cards.push_back(peekCard(std::string(1, char('A' + index)), {}, index));
    auto store = std::make_shared<ScriptedCardStore>();
    std::vector<int> randomCounts;
    LearningPeekModel model(store, [&](int count) {
        randomCounts.push_back(count);
        return test.answer;
    });

    // The card shown last was shown from a store that held only it.
    if (test.lastShownKind != ChoiceCase::LastShown::none) {
        // The deleted card is built apart from `cards`, so the loop below does not save it again
        // and the last shown ID matches no candidate.
        const ScenarioCard shown = test.lastShownKind == ChoiceCase::LastShown::card ? cards[std::size_t(test.lastShown)]
                                                                                    : peekCard("deleted since");
        // With a single card in the store the first reload has nothing to choose between and
        // leaves randomCounts empty. The final check can therefore cover both reloads without
        // clearing the list.
        store->cards().save(shown);
        model.reload();
        ASSERT_EQ(model.lastPresentedCardID(), shown.id);
        store->cards().deleteCard(shown.id);
    }
    // Saves the card shown last again, under the same ID, when it is one of the lettered ones, so
    // it is back in the store and has to be avoided.
    for (const auto& card : cards) store->cards().save(card);

    // Set only after the preparing reload, which has to succeed for a card to count as shown.
    if (test.fetchFails) store->fail(ScriptedCardStore::Operation::fetch, "The card store is locked.");
    model.reload();

    if (test.fetchFails) {
        EXPECT_EQ(model.state(), LearningPeekViewState::failed("The card store is locked."));
    } else if (test.expectedHeadline.empty()) {
        EXPECT_EQ(model.state(), LearningPeekViewState::empty());
    } else {
        ASSERT_NE(model.state().card(), nullptr);
        EXPECT_EQ(model.state().card()->headlinePhrase, test.expectedHeadline);
        EXPECT_EQ(model.lastPresentedCardID(), model.state().card()->id);
    }
    EXPECT_EQ(randomCounts, test.expectedRandomCounts);
}

using Last = ChoiceCase::LastShown;

// With three cards and lastShown = 1, "B" drops out and "A", "C" remain. The source is asked about
// 2, so answer 0 gives "A" and answer 1 gives "C". With a deleted card last shown all three
// remain: -5 is raised to index 0, "A", and 99 is lowered to index 2, "C".
INSTANTIATE_TEST_SUITE_P(
    Cases, LearningPeekChoice,
    ::testing::Values(
        ChoiceCase{.name = "one card is always shown without asking", .cardCount = 1, .expectedHeadline = "A"},
        ChoiceCase{.name = "one card shown last is shown again", .cardCount = 1, .lastShownKind = Last::card,
                   .expectedHeadline = "A"},
        ChoiceCase{.name = "of two the other one is shown without asking", .cardCount = 2, .lastShownKind = Last::card,
                   .lastShown = 0, .expectedHeadline = "B"},
        ChoiceCase{.name = "of three the first other one", .cardCount = 3, .lastShownKind = Last::card, .lastShown = 1,
                   .answer = 0, .expectedHeadline = "A", .expectedRandomCounts = {2}},
        ChoiceCase{.name = "of three the second other one", .cardCount = 3, .lastShownKind = Last::card, .lastShown = 1,
                   .answer = 1, .expectedHeadline = "C", .expectedRandomCounts = {2}},
        ChoiceCase{.name = "a deleted card shown last leaves all candidates", .cardCount = 2,
                   .lastShownKind = Last::deleted, .answer = 1, .expectedHeadline = "B", .expectedRandomCounts = {2}},
        ChoiceCase{.name = "an answer below the range picks the first", .cardCount = 3, .lastShownKind = Last::deleted,
                   .answer = -5, .expectedHeadline = "A", .expectedRandomCounts = {3}},
        ChoiceCase{.name = "an answer above the range picks the last", .cardCount = 3, .lastShownKind = Last::deleted,
                   .answer = 99, .expectedHeadline = "C", .expectedRandomCounts = {3}},
        ChoiceCase{.name = "an empty store", .cardCount = 0},
        ChoiceCase{.name = "a failing store", .cardCount = 2, .lastShownKind = Last::card, .fetchFails = true}),
    caseName<ChoiceCase>);

// A failure replaces the state but not lastPresentedCardID, so the reload after it still knows
// which card to avoid.
TEST(LearningPeekModel, AFailedReadKeepsTheCardShownBeforeItAvoided) {
    const ScenarioCard a = peekCard("A", {}, 0), b = peekCard("B", {}, 1);
    auto store = std::make_shared<ScriptedCardStore>(std::vector{a});
    LearningPeekModel model(store, [](int) { return 0; });
    model.reload();
    store->fail(ScriptedCardStore::Operation::fetch);
    model.reload();
    EXPECT_EQ(model.state().kind(), LearningPeekViewState::Kind::failed);
    EXPECT_EQ(model.lastPresentedCardID(), a.id);

    store->succeed(ScriptedCardStore::Operation::fetch);
    // "B" is a minute older than "A", and the source answers 0, so "A" would come back if the
    // failed read had cleared the card to avoid.
    store->cards().save(b);
    model.reload();
    EXPECT_EQ(model.state(), LearningPeekViewState::loaded(b));
    model.reload();
    EXPECT_EQ(model.state(), LearningPeekViewState::loaded(a));
}

// The signal handler writes into the store's own journal, which puts the model's signals and the
// store's reads in one list and makes their order testable.
TEST(LearningPeekModel, TogglesOnlyALoadedCardAndCollapsesItBeforeReadingAgain) {
    auto store = std::make_shared<ScriptedCardStore>();
    LearningPeekModel model(store);
    int expansionSignals = 0;
    QObject::connect(&model, &LearningPeekModel::isExpandedChanged, [&] {
        ++expansionSignals;
        store->journal().push_back(model.isExpanded() ? "expanded" : "collapsed");
    });

    // Neither the state before the first reload nor a failed one holds a card, so both toggles
    // must leave the flag alone and send no signal.
    model.toggleExpansion();
    store->fail(ScriptedCardStore::Operation::fetch);
    model.reload();
    model.toggleExpansion();
    EXPECT_FALSE(model.isExpanded());
    EXPECT_EQ(expansionSignals, 0);

    store->succeed(ScriptedCardStore::Operation::fetch);
    store->cards().save(peekCard("A"));
    model.reload();
    model.toggleExpansion();
    EXPECT_TRUE(model.isExpanded());
    // Drops the entries of the earlier reads and of the expansion, leaving only what the next
    // reload adds.
    store->journal().clear();
    model.reload();
    EXPECT_FALSE(model.isExpanded());
    EXPECT_EQ(store->journal(), (std::vector<std::string>{"collapsed", "fetch"}));
}

// The only card is chosen again by the second reload, which gives an equal state and the same ID.
// Both counts stay at the 1 that the first reload caused.
TEST(LearningPeekModel, ReloadingTheSameCardTellsNoObserverOfANewState) {
    auto store = std::make_shared<ScriptedCardStore>(std::vector{peekCard("A")});
    LearningPeekModel model(store);
    int stateSignals = 0, cardSignals = 0;
    QObject::connect(&model, &LearningPeekModel::stateChanged, [&] { ++stateSignals; });
    QObject::connect(&model, &LearningPeekModel::lastPresentedCardIDChanged, [&] { ++cardSignals; });
    model.reload();
    model.reload();
    EXPECT_EQ(stateSignals, 1);
    EXPECT_EQ(cardSignals, 1);
}

TEST(LearningPeekModel, TheSystemRandomSourceStaysInRangeAndReachesEveryIndex) {
    // An empty range has no valid index, yet the call must return 0 rather than fail.
    EXPECT_EQ(LearningPeekModel::systemRandomIndex(0), 0);
    EXPECT_EQ(LearningPeekModel::systemRandomIndex(1), 0);
    std::vector<int> seen(3, 0);
    // With even draws, the chance that 300 of them miss one of three indexes is about 3 ×
    // (2/3)^300, far too small to make the test flaky.
    for (int draw = 0; draw < 300; ++draw) {
        const int index = LearningPeekModel::systemRandomIndex(3);
        // These two stop the test at once, because the index is used to subscript `seen` right
        // after.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        ++seen[std::size_t(index)];
    }
    for (const int count : seen) EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace mirvel
