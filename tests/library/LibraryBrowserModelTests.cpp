/*
 * Drives a browser model against an in-memory card store and checks the listed cards, the
 * selection, the note drafts, the error text and the announcements that follow. Each test gets a
 * fresh fixture whose scripted store is both repository and sync coordinator, so fetches, note
 * updates, deletions and sync steps land in one journal in call order. Model operations run to
 * their end through `finished` before their outcome is checked. Calls through `store->cards()` go
 * past the journal and the scripted failures; they stand for changes made elsewhere, which the
 * tests let the model pick up with a reload.
 */
#include "library/LibraryBrowserModel.h"
#include "LibraryTestSupport.h"

#include "environment/CardChangeNotifier.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace mirvel {
namespace {

using testing::finished;
using testing::libraryCard;
using Operation = testing::ScriptedCardStore::Operation;

// The fixture has the same name as the class it tests. The unqualified name means the fixture
// here, so the model is always written `mirvel::LibraryBrowserModel`.
class LibraryBrowserModel : public ::testing::Test {
protected:
    // Runs before the suite's first test; the application is a static that later suites share, so
    // a second call creates nothing new.
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    // Four cards, newest first: alpha, beta, gamma, delta; only beta and delta mention "ice".
    LibraryBrowserModel()
        : alpha(libraryCard("alpha", 1)), beta(libraryCard("beta breaks the ice", 2)), gamma(libraryCard("gamma", 3)),
          delta(libraryCard("delta on thin ice", 4)),
          store(std::make_shared<testing::ScriptedCardStore>(std::vector{delta, beta, alpha, gamma})),
          model(store, store) {
        // Must come before the connect below: leftovers are then delivered while this fixture is
        // not yet listening, and `announcements` starts empty.
        QCoreApplication::processEvents();  // announcements an earlier test left undelivered
        // `observer` is the context of the connection, which ends when it is destroyed. The shared
        // notifier outlives the fixture and would otherwise call a lambda holding a dead `this`.
        QObject::connect(&CardChangeNotifier::shared(), &CardChangeNotifier::cardsDidChange, &observer,
                         [this](const Uuid& id) { announcements.push_back(id); });
    }

    // Reduces cards to their IDs in list order, so a comparison checks membership and order but
    // not the cards' contents.
    std::vector<Uuid> ids(const std::vector<ScenarioCard>& cards) {
        std::vector<Uuid> result;
        for (const ScenarioCard& card : cards) result.push_back(card.id);
        return result;
    }

    // Announcements arrive later on the main thread.
    std::vector<Uuid> deliveredAnnouncements() {
        // Delivers what is queued so far. The result holds everything since the fixture was built,
        // not just what arrived since the last call.
        QCoreApplication::processEvents();
        return announcements;
    }

    void loaded() { finished(model.reload()); }

    // Members are built in this order: the cards before the store that copies them, the store
    // before the model that uses it.
    ScenarioCard alpha, beta, gamma, delta;
    std::shared_ptr<testing::ScriptedCardStore> store;
    mirvel::LibraryBrowserModel model;
    QObject observer;
    std::vector<Uuid> announcements;
};

// Nothing to select must end as no selection, not as an error, and the loading flag must drop
// again although no card came back.
TEST_F(LibraryBrowserModel, ReloadFromAnEmptyStoreLeavesNothingSelectedAndNoError) {
    auto empty = std::make_shared<testing::ScriptedCardStore>();
    mirvel::LibraryBrowserModel emptyModel(empty, empty);
    QSignalSpy loading(&emptyModel, &mirvel::LibraryBrowserModel::isLoadingChanged);
    finished(emptyModel.reload());
    EXPECT_TRUE(emptyModel.cards().empty());
    EXPECT_EQ(emptyModel.selectedCardID(), std::nullopt);
    EXPECT_EQ(emptyModel.selectedCard(), std::nullopt);
    EXPECT_EQ(emptyModel.errorMessage(), std::nullopt);
    EXPECT_FALSE(emptyModel.isLoading());
    EXPECT_EQ(loading.count(), 2);  // on, then off
    // The sync comes before the fetch; the other way round, the list would show the cards as they
    // were before the sync.
    EXPECT_EQ(empty->journal(), (std::vector<std::string>{"sync", "fetch"}));
}

// The store was filled as delta, beta, alpha, gamma, saved 4, 2, 1 and 3 minutes before the fixed
// moment, so the expected order can only come from sorting.
TEST_F(LibraryBrowserModel, ReloadListsNewestFirstAndKeepsASelectionThatIsStillThere) {
    loaded();
    EXPECT_EQ(ids(model.cards()), ids({alpha, beta, gamma, delta}));
    // With nothing selected before, the first load picks the front card.
    EXPECT_EQ(model.selectedCardID(), alpha.id);

    model.setSelectedCardID(gamma.id);
    // Saved at the fixed moment itself, this card goes in front of alpha and pushes gamma from
    // index 2 to 3. The selection has to follow the ID, not the position.
    store->cards().save(libraryCard("newest"));
    loaded();
    EXPECT_EQ(model.cards().size(), 5u);
    EXPECT_EQ(model.selectedCardID(), gamma.id);

    store->cards().deleteCard(gamma.id);
    loaded();
    // The selected card is gone, so the selection falls back to the front of the list, now the
    // card "newest".
    EXPECT_EQ(model.selectedCardID(), model.cards().front().id);
}

// A reload signals only when the fetched list differs from the held one. The note changed below
// leaves IDs and order alike, so the comparison has to cover the contents too.
TEST_F(LibraryBrowserModel, AReloadOfTheSameCardsNotifiesNoObserverOfTheCards) {
    loaded();
    QSignalSpy cards(&model, &mirvel::LibraryBrowserModel::cardsChanged);
    loaded();
    EXPECT_EQ(cards.count(), 0);
    store->cards().updateUserNote(Text("changed elsewhere"), beta.id);
    loaded();
    EXPECT_EQ(cards.count(), 1);
}

// A failed fetch leaves the last good list in place and only sets the error text; the failure
// stays scripted over both reloads until `succeed` lifts it.
TEST_F(LibraryBrowserModel, AFailedReloadKeepsTheCardsAndTheSelectionAndTheNextSuccessClearsTheError) {
    loaded();
    model.setSelectedCardID(beta.id);
    store->fail(Operation::fetch, "disk I/O error");
    QSignalSpy errors(&model, &mirvel::LibraryBrowserModel::errorMessageChanged);
    finished(model.reload());
    finished(model.reload());
    EXPECT_EQ(model.errorMessage(), "disk I/O error");
    EXPECT_EQ(errors.count(), 1);  // the same text twice changes nothing
    EXPECT_EQ(model.cards().size(), 4u);
    EXPECT_EQ(model.selectedCardID(), beta.id);
    // The flag has to drop on the failure path as well, or the model would look busy after an
    // error.
    EXPECT_FALSE(model.isLoading());

    store->succeed(Operation::fetch);
    loaded();
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

// Each new search text keeps the selection if it still matches, else takes the first match, else
// none.
TEST_F(LibraryBrowserModel, SearchKeepsAMatchingSelectionMovesToTheFirstMatchOrToNothing) {
    loaded();
    model.setSelectedCardID(delta.id);
    model.setSearchText("ICE");
    EXPECT_TRUE(model.hasActiveSearch());
    EXPECT_EQ(ids(model.filteredCards()), ids({beta, delta}));
    // Delta is the second match; always jumping to the first one would give beta here.
    EXPECT_EQ(model.selectedCardID(), delta.id);

    model.setSearchText("gamma");
    EXPECT_EQ(model.selectedCardID(), gamma.id);

    model.setSearchText("nowhere at all");
    EXPECT_TRUE(model.filteredCards().empty());
    EXPECT_EQ(model.selectedCardID(), std::nullopt);
    EXPECT_EQ(model.selectedCard(), std::nullopt);

    // Clearing the search does not bring back an earlier selection.
    model.setSearchText("");
    // The previous search left no selection, so the repair takes the front of the full list
    // instead of returning to gamma.
    EXPECT_EQ(model.selectedCardID(), alpha.id);
    model.setSelectedCardID(gamma.id);
    // White space alone counts as no search: all four cards are listed and gamma, being among
    // them, stays selected.
    model.setSearchText("  \n");
    EXPECT_FALSE(model.hasActiveSearch());
    EXPECT_EQ(model.filteredCards().size(), 4u);
    EXPECT_EQ(model.selectedCardID(), gamma.id);
}

// Assigning an equal text sends no change signal but must still repair the selection, so the
// setter may not return early when the text is the same.
TEST_F(LibraryBrowserModel, EveryAssignmentOfTheSearchTextRepairsTheSelection) {
    loaded();
    model.setSearchText("ice");
    model.setSelectedCardID(gamma.id);  // the list may select anything, even an unlisted card
    // Gamma is loaded but does not match "ice": the selected card is looked up among the filtered
    // cards, while the ID itself stays as set.
    EXPECT_EQ(model.selectedCard(), std::nullopt);
    QSignalSpy searchText(&model, &mirvel::LibraryBrowserModel::searchTextChanged);
    model.setSearchText("ice");
    EXPECT_EQ(searchText.count(), 0);
    EXPECT_EQ(model.selectedCardID(), beta.id);
}

// An explicit empty selection is respected until something repairs it.
TEST_F(LibraryBrowserModel, ClearingTheListSelectionLeavesNoSelectedCard) {
    loaded();
    model.setSearchText("ice");
    model.setSelectedCardID(std::nullopt);
    EXPECT_EQ(model.selectedCard(), std::nullopt);
    // The next reload picks a card again.
    loaded();
    // The search is still active, so the reload picks its first match, beta, and not alpha at the
    // front of the full list.
    EXPECT_EQ(model.selectedCard()->id, beta.id);
}

// One deletion: the search in force, the card deleted, and the selection before and after. All
// indexes refer to the four original cards, also under a search; an empty `selectedAfter` means
// nothing is selected.
struct DeleteCase {
    std::string name;
    std::string searchText;
    int deleted;                  // index into alpha, beta, gamma, delta
    int selectedBefore;
    std::optional<int> selectedAfter;
};

// googletest finds this overload through the type's namespace; without it, a failure would print
// the struct as raw bytes.
void PrintTo(const DeleteCase& deleteCase, std::ostream* out) { *out << deleteCase.name; }

class LibraryBrowserModelDelete : public LibraryBrowserModel, public ::testing::WithParamInterface<DeleteCase> {};

// Neighbours are those in the filtered list, and the selection moves only when the selected card
// is the one deleted. The store, the model's list, the closing sync and the single announcement
// are checked for each case.
TEST_P(LibraryBrowserModelDelete, SelectsTheCardAfterTheDeletedOneInTheListElseTheOneBefore) {
    const DeleteCase& deleteCase = GetParam();
    // Copied before the deletion, so the indexes still lead to the deleted card's ID afterwards.
    const std::vector<ScenarioCard> all{alpha, beta, gamma, delta};
    loaded();
    model.setSearchText(deleteCase.searchText);
    model.setSelectedCardID(all[deleteCase.selectedBefore].id);

    EXPECT_TRUE(finished(model.deleteCard(all[deleteCase.deleted])));
    EXPECT_FALSE(store->card(all[deleteCase.deleted].id).has_value());
    EXPECT_EQ(model.cards().size(), 3u);
    const std::optional<Uuid> expected =
        deleteCase.selectedAfter ? std::optional(all[*deleteCase.selectedAfter].id) : std::nullopt;
    EXPECT_EQ(model.selectedCardID(), expected);
    EXPECT_EQ(store->journal().back(), "sync");
    EXPECT_EQ(deliveredAnnouncements(), std::vector{all[deleteCase.deleted].id});
}

// In "middle", beta goes and gamma, the next one, is selected; in "last", delta has no successor,
// so gamma before it is. Under "ice" the list is just beta and delta, so deleting delta selects
// beta (1), not gamma (2). Names must stay distinct once `caseName` has replaced spaces with
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryBrowserModelDelete,
    ::testing::Values(DeleteCase{"middle", "", 1, 1, 2}, DeleteCase{"last", "", 3, 3, 2},
                      DeleteCase{"first", "", 0, 0, 1},
                      DeleteCase{"another card keeps the selection", "", 1, 3, 3},
                      DeleteCase{"the card before the selected one keeps it", "", 1, 2, 2},
                      DeleteCase{"last match of a search", "ice", 3, 3, 1},
                      DeleteCase{"only match of a search", "gamma", 2, 2, std::nullopt},
                      DeleteCase{"a card the search hides keeps the selection", "ice", 0, 3, 3}),
    testing::caseName<DeleteCase>);

// A draft belongs to a card ID, not to the selection or the visible list, so only typing or
// discarding changes it here.
TEST_F(LibraryBrowserModel, ANoteDraftOutlivesASearchThatHidesItsCardAReloadAndOtherSelections) {
    store->cards().updateUserNote(Text(" old note "), gamma.id);
    loaded();
    model.setSelectedCardID(gamma.id);
    QSignalSpy drafts(&model, &mirvel::LibraryBrowserModel::noteDraftsChanged);
    model.openNoteDraft(gamma.id);
    EXPECT_EQ(model.noteDraft(gamma.id), " old note ");  // the stored note, untrimmed
    EXPECT_TRUE(model.cardsWithUnsavedNotes().empty());
    model.setNoteDraft(gamma.id, "half-written thought");
    model.openNoteDraft(gamma.id);  // an open draft stays as typed
    // One signal for opening and one for typing; opening again changes nothing and sends none.
    EXPECT_EQ(drafts.count(), 2);

    model.setSearchText("ice");
    model.setSearchText("");
    store->cards().updateUserNote(Text("saved elsewhere"), gamma.id);
    loaded();
    model.setSelectedCardID(alpha.id);
    EXPECT_EQ(model.noteDraft(gamma.id), "half-written thought");
    // Unsaved means different from the stored note: the draft is compared with "saved elsewhere",
    // which the reload brought in.
    EXPECT_EQ(ids(model.cardsWithUnsavedNotes()), ids({gamma}));
    // Selecting alpha does not open a draft for it.
    EXPECT_EQ(model.noteDraft(alpha.id), std::nullopt);

    model.discardNoteDraft(gamma.id);
    EXPECT_EQ(model.noteDraft(gamma.id), std::nullopt);
    // Only the discard added a signal; the searches, the reload and the selection in between sent
    // none.
    EXPECT_EQ(drafts.count(), 3);
}

// Covers three ends of a draft: a successful save, a deletion through the model, and a reload that
// no longer finds the card.
TEST_F(LibraryBrowserModel, ADraftEndsWhenItsNoteIsSavedOrItsCardIsGoneAndAFailedSaveKeepsIt) {
    loaded();
    // Setting a draft works without opening it first. The headline of alpha is "alpha", hence the
    // text "draft on alpha" below.
    for (const ScenarioCard& card : {alpha, beta, gamma}) model.setNoteDraft(card.id, "draft on " + card.headlinePhrase.str());

    store->fail(Operation::updateNote);
    EXPECT_FALSE(finished(model.saveUserNote("draft on alpha", alpha.id)));
    // The draft may be dropped only after the store has accepted the note, or a failed save would
    // lose what was typed.
    EXPECT_EQ(model.noteDraft(alpha.id), "draft on alpha");
    store->succeed(Operation::updateNote);
    EXPECT_TRUE(finished(model.saveUserNote("draft on alpha", alpha.id)));
    EXPECT_EQ(model.noteDraft(alpha.id), std::nullopt);

    EXPECT_TRUE(finished(model.deleteCard(beta)));
    EXPECT_EQ(model.noteDraft(beta.id), std::nullopt);

    store->cards().deleteCard(gamma.id);
    loaded();
    EXPECT_EQ(model.noteDraft(gamma.id), std::nullopt);
}

// Unsaved drafts are saved one after another, and the first failure ends the run.
TEST_F(LibraryBrowserModel, SavingTheUnsavedNotesStoresEachChangedDraftAndStopsAtAFailure) {
    store->cards().updateUserNote(Text("kept"), alpha.id);
    loaded();
    model.openNoteDraft(alpha.id);  // opened, nothing typed
    model.setNoteDraft(beta.id, "beta's note");
    model.setNoteDraft(delta.id, "delta's note");
    EXPECT_EQ(ids(model.cardsWithUnsavedNotes()), ids({beta, delta}));

    store->fail(Operation::updateNote);
    EXPECT_FALSE(finished(model.saveUnsavedNotes()));
    // Two drafts were waiting, so carrying on after the failure would have left two of these
    // entries.
    EXPECT_EQ(std::count(store->journal().begin(), store->journal().end(), "updateNote failed"), 1);
    EXPECT_EQ(ids(model.cardsWithUnsavedNotes()), ids({beta, delta}));

    store->succeed(Operation::updateNote);
    EXPECT_TRUE(finished(model.saveUnsavedNotes()));
    EXPECT_EQ(store->card(beta.id)->userNote, Text("beta's note"));
    EXPECT_EQ(store->card(delta.id)->userNote, Text("delta's note"));
    EXPECT_TRUE(model.cardsWithUnsavedNotes().empty());
    EXPECT_EQ(model.noteDraft(alpha.id), "kept");  // an unchanged draft is nothing to save
}

// With neither a next nor a previous card, the selection has to become empty instead of keeping
// the deleted ID.
TEST_F(LibraryBrowserModel, DeletingTheOnlyCardLeavesNoSelection) {
    auto single = std::make_shared<testing::ScriptedCardStore>(std::vector{alpha});
    mirvel::LibraryBrowserModel singleModel(single, single);
    finished(singleModel.reload());
    EXPECT_TRUE(finished(singleModel.deleteCard(alpha)));
    EXPECT_TRUE(singleModel.cards().empty());
    EXPECT_EQ(singleModel.selectedCardID(), std::nullopt);
}

// The store is asked first, and the list, the selection and the announcement follow only its
// success.
TEST_F(LibraryBrowserModel, AFailedDeleteChangesNothingAndAnnouncesNothing) {
    loaded();
    model.setSelectedCardID(beta.id);
    store->fail(Operation::remove, "database is locked");
    EXPECT_FALSE(finished(model.deleteCard(beta)));
    EXPECT_EQ(model.errorMessage(), "database is locked");
    EXPECT_EQ(model.cards().size(), 4u);
    EXPECT_EQ(model.selectedCardID(), beta.id);
    EXPECT_EQ(store->journal().back(), "delete failed");  // no sync step after a failure
    EXPECT_TRUE(deliveredAnnouncements().empty());
}

TEST_F(LibraryBrowserModel, DeletingACardTheStoreNoLongerHoldsStillSucceedsAndAnnounces) {
    loaded();
    store->cards().deleteCard(gamma.id);
    const ScenarioCard stranger = libraryCard("never stored");
    EXPECT_TRUE(finished(model.deleteCard(stranger)));
    // The store is down to three cards, since gamma was removed behind the model's back. Still
    // seeing four shows that a deletion edits the held list and does not fetch again.
    EXPECT_EQ(model.cards().size(), 4u);
    EXPECT_EQ(deliveredAnnouncements(), std::vector{stranger.id});
}

// An empty `stored` means the card ends up without a note, which differs from a note with empty
// text.
struct NoteCase {
    std::string typed;
    std::optional<std::string> stored;
};

class LibraryBrowserModelNote : public LibraryBrowserModel, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(LibraryBrowserModelNote, StoresTheNoteTrimmedAndABlankNoteRemovesIt) {
    const NoteCase& noteCase = GetParam();
    store->cards().updateUserNote(Text("old note"), gamma.id);
    loaded();
    model.setSelectedCardID(gamma.id);

    EXPECT_TRUE(finished(model.saveUserNote(noteCase.typed, gamma.id)));
    const std::optional<Text> expected = noteCase.stored ? std::optional(Text(*noteCase.stored)) : std::nullopt;
    EXPECT_EQ(store->card(gamma.id)->userNote, expected);
    // Index 2 is gamma in newest-first order. The model's copy must match the store without
    // another reload.
    EXPECT_EQ(model.cards()[2].userNote, expected);
    EXPECT_EQ(model.selectedCardID(), gamma.id);
    // The reload has already written "sync" and "fetch", so only the last two entries belong to
    // this save.
    EXPECT_EQ(std::vector<std::string>(store->journal().end() - 2, store->journal().end()),
              (std::vector<std::string>{"updateNote", "sync"}));
    EXPECT_EQ(deliveredAnnouncements(), std::vector{gamma.id});
}

// Trimming takes white space off the ends only; the line feed inside the second note stays. These
// cases have no name field, so googletest numbers them.
INSTANTIATE_TEST_SUITE_P(Notes, LibraryBrowserModelNote,
                         ::testing::Values(NoteCase{"  say it twice \n\n", "say it twice"},
                                           NoteCase{"line one\nline two", "line one\nline two"},
                                           NoteCase{" \n\t ", std::nullopt}, NoteCase{"", std::nullopt}));

// Both cards match through their notes alone. Once gamma's note is "plain", the list shrinks to
// delta, which takes over the selection.
TEST_F(LibraryBrowserModel, ANoteThatMakesTheCardStopMatchingMovesTheSelectionToTheFirstMatch) {
    store->cards().updateUserNote(Text("zephyr"), gamma.id);
    store->cards().updateUserNote(Text("zephyr too"), delta.id);
    loaded();
    model.setSearchText("zephyr");
    model.setSelectedCardID(gamma.id);
    ASSERT_EQ(ids(model.filteredCards()), ids({gamma, delta}));

    EXPECT_TRUE(finished(model.saveUserNote("plain", gamma.id)));
    EXPECT_EQ(model.selectedCardID(), delta.id);
}

// The model must not show the new note before the store has taken it, so no card signal is sent on
// the failure; the later success clears the error.
TEST_F(LibraryBrowserModel, AFailedNoteSaveKeepsTheOldNoteAndAnnouncesNothing) {
    store->cards().updateUserNote(Text("old note"), beta.id);
    loaded();
    store->fail(Operation::updateNote, "attempt to write a readonly database");
    QSignalSpy cards(&model, &mirvel::LibraryBrowserModel::cardsChanged);
    EXPECT_FALSE(finished(model.saveUserNote("new note", beta.id)));
    EXPECT_EQ(model.errorMessage(), "attempt to write a readonly database");
    EXPECT_EQ(model.cards()[1].userNote, Text("old note"));
    EXPECT_EQ(cards.count(), 0);
    EXPECT_EQ(store->journal().back(), "updateNote failed");
    EXPECT_TRUE(deliveredAnnouncements().empty());

    store->succeed(Operation::updateNote);
    EXPECT_TRUE(finished(model.saveUserNote("new note", beta.id)));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

// The save counts as done and is announced although no listed card changed, so the card signal
// stays silent and the selection stays put.
TEST_F(LibraryBrowserModel, ANoteForACardTheStoreDoesNotHoldIsNoFailure) {
    loaded();
    QSignalSpy cards(&model, &mirvel::LibraryBrowserModel::cardsChanged);
    const Uuid stranger = Uuid::random();
    EXPECT_TRUE(finished(model.saveUserNote("note", stranger)));
    EXPECT_EQ(cards.count(), 0);
    EXPECT_EQ(model.selectedCardID(), alpha.id);
    EXPECT_EQ(deliveredAnnouncements(), std::vector{stranger});
}

// Listeners read the model when they hear of a change, so its list has to be updated before the
// announcement reaches them. If none arrived, the observed note would stay empty and the test
// would fail.
TEST_F(LibraryBrowserModel, TheCardsAlreadyHoldTheChangeWhenTheAnnouncementArrives) {
    loaded();
    std::optional<Text> noteSeenByObserver;
    // Declared after the variable its lambda refers to, so it is destroyed, and the connection
    // cut, first.
    QObject listener;
    QObject::connect(&CardChangeNotifier::shared(), &CardChangeNotifier::cardsDidChange, &listener,
                     [&](const Uuid&) { noteSeenByObserver = model.cards()[1].userNote; });
    finished(model.saveUserNote("fresh", beta.id));
    deliveredAnnouncements();
    EXPECT_EQ(noteSeenByObserver, Text("fresh"));
}

}  // namespace
}  // namespace mirvel
