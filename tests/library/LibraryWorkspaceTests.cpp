/*
 * Checks what the library window shows by comparing whole plans built by the controller with
 * expected ones, over a card store that journals its operations and can be told to fail. A test
 * puts cards straight into the store, makes the controller load them, changes the model or calls a
 * controller action, and then asks for a fresh plan. Saved or deleted cards reach the list through
 * announcements that wait in Qt's event queue, so tests that depend on one must process events
 * first. The row tests at the end need neither store nor controller: they turn one card into its
 * symbol, headline and caption.
 */
#include "library/LibraryWorkspaceController.h"
#include "library/LibraryRowPlan.h"
#include "library/LibraryBrowserModel.h"
#include "LibraryTestSupport.h"

#include "environment/CardChangeNotifier.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace mirvel {
namespace {

using testing::libraryCard;
using Operation = testing::ScriptedCardStore::Operation;
using State = LibraryWorkspacePlan::Sidebar::State;

class LibraryWorkspace : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    // The store is passed to the model twice, so both of its roles share one journal and one set
    // of scripted failures. The two callbacks only count, which lets a test see that an action was
    // handed on.
    LibraryWorkspace()
        : store(std::make_shared<testing::ScriptedCardStore>()),
          model(store, store),
          controller(model, [this] { ++assistPanelOpenings; }, [this] { ++pinToggles; }) {
        QCoreApplication::processEvents();  // announcements an earlier test left undelivered
        // Clearing comes after the queue is drained: a leftover announcement may make this new
        // model fetch, and fetches() would count it.
        store->journal().clear();
    }

    // Writes past the model and posts no announcement, so the cards stay unknown to the controller
    // until load(), a refresh or an explicit post.
    void storeCards(std::initializer_list<ScenarioCard> cards) {
        for (const ScenarioCard& card : cards) store->cards().save(card);
    }

    // Runs the event loop once after the view appears, so that anything queued by then is handled
    // before a test reads the plan or counts fetches.
    void load() {
        controller.viewAppeared();
        QCoreApplication::processEvents();
    }

    int fetches() const { return static_cast<int>(std::count(store->journal().begin(), store->journal().end(), "fetch")); }

    // The order of these members matters: the model is built from the store and the controller
    // from the model, and destruction runs the other way. The counters are initialised after the
    // controller, so a callback run during its construction would not be counted.
    std::shared_ptr<testing::ScriptedCardStore> store;
    LibraryBrowserModel model;
    LibraryWorkspaceController controller;
    int assistPanelOpenings = 0;
    int pinToggles = 0;
};

TEST_F(LibraryWorkspace, AnEmptyStoreInvitesTheUserToSaveAPhrase) {
    load();
    const LibraryWorkspacePlan plan = controller.plan();
    EXPECT_EQ(plan.sidebar.state, State::empty);
    EXPECT_EQ(plan.sidebar.unavailable,
              (LibraryWorkspacePlan::Unavailable{"No saved cards yet", "books.vertical",
                                      "Save a phrase from the quick assist panel to start building your Mirvel library."}));
    EXPECT_EQ(plan.detailPlaceholder,
              (LibraryWorkspacePlan::Unavailable{"Select a Card", "doc.text.magnifyingglass",
                                      "Pick a saved phrase on the left to inspect its explanation, usage, and examples."}));
    EXPECT_FALSE(plan.toolbar.canDeleteCard);
    EXPECT_EQ(fetches(), 1);
}

TEST_F(LibraryWorkspace, ShowsLoadingOnlyWhileThereAreNoCardsEvenWithAnEarlierError) {
    std::vector<State> seenWhileLoading;
    // Runs inside the store's sync, so it records the sidebar in the middle of a load, a state the
    // test could not see from outside.
    store->duringSync = [&] { seenWhileLoading.push_back(controller.plan().sidebar.state); };
    store->fail(Operation::fetch);
    load();
    store->succeed(Operation::fetch);
    storeCards({libraryCard("one")});
    // The card is in the store but not yet in the model, so this refresh still shows loading,
    // despite the error left by the failed load. The next one starts with one card and keeps the
    // list on screen.
    controller.refresh();
    controller.refresh();
    EXPECT_EQ(seenWhileLoading, (std::vector{State::loading, State::loading, State::list}));
    EXPECT_EQ(controller.plan().sidebar.state, State::list);
}

TEST_F(LibraryWorkspace, AFailedLoadWithNoCardsIsShownInTheSidebarNotInAnAlert) {
    store->fail(Operation::fetch, "unable to open database file");
    load();
    const LibraryWorkspacePlan plan = controller.plan();
    EXPECT_EQ(plan.sidebar.state, State::loadFailed);
    EXPECT_EQ(plan.sidebar.unavailable,
              (LibraryWorkspacePlan::Unavailable{"Unable to Load Library", "exclamationmark.triangle", "unable to open database file"}));
    // The sidebar already carries the error text, so an alert would say the same thing twice.
    EXPECT_EQ(plan.errorAlert, std::nullopt);
}

TEST_F(LibraryWorkspace, AFailureWhileCardsAreListedKeepsTheListAndRaisesTheAlertOncePerNewText) {
    storeCards({libraryCard("one")});
    load();
    store->fail(Operation::fetch, "disk I/O error");
    controller.refresh();
    LibraryWorkspacePlan plan = controller.plan();
    EXPECT_EQ(plan.sidebar.state, State::list);
    EXPECT_EQ(plan.errorAlert, (LibraryWorkspacePlan::Alert{"Library Error", "disk I/O error"}));

    // Dismissing hides the alert but leaves the model's error in place; that is why the next
    // identical failure counts as no change.
    controller.dismissError();
    controller.refresh();  // the same text again: the model's error did not change
    EXPECT_EQ(controller.plan().errorAlert, std::nullopt);
    EXPECT_EQ(model.errorMessage(), "disk I/O error");

    store->fail(Operation::fetch, "database is locked");
    controller.refresh();
    EXPECT_EQ(controller.plan().errorAlert, (LibraryWorkspacePlan::Alert{"Library Error", "database is locked"}));
}

TEST_F(LibraryWorkspace, ASearchThatMatchesNothingQuotesTheSearchAsTyped) {
    storeCards({libraryCard("one")});
    load();
    model.setSearchText("  zephyr ");
    const LibraryWorkspacePlan plan = controller.plan();
    EXPECT_EQ(plan.sidebar.state, State::noResults);
    EXPECT_EQ(plan.sidebar.unavailable,
              (LibraryWorkspacePlan::Unavailable{"No Results", "magnifyingglass", "No cards match \"  zephyr \"."}));
    EXPECT_EQ(plan.detailPlaceholder,
              (LibraryWorkspacePlan::Unavailable{"No Card Selected", "doc.text.magnifyingglass", "Choose a result from the Library sidebar."}));
    EXPECT_FALSE(plan.toolbar.canDeleteCard);

    // A search of nothing but white space filters nothing, although the search above was quoted
    // with its spaces.
    model.setSearchText(" \n ");
    EXPECT_EQ(controller.plan().sidebar.state, State::list);
    EXPECT_EQ(controller.plan().sidebar.listedCards.size(), 1u);
}

TEST_F(LibraryWorkspace, ListsTheFilteredCardsWithTheSelectionAndShowsTheSelectedCard) {
    const ScenarioCard first = libraryCard("first", 1), second = libraryCard("second", 2);
    storeCards({first, second});
    load();
    // Loading selects the first listed card by itself, so the test picks the second to tell a real
    // selection from that default.
    model.setSelectedCardID(second.id);
    const LibraryWorkspacePlan plan = controller.plan();
    ASSERT_EQ(plan.sidebar.listedCards.size(), 2u);
    EXPECT_EQ(plan.sidebar.listedCards[0].id, first.id);
    EXPECT_EQ(plan.sidebar.selectedCardID, second.id);
    EXPECT_EQ(plan.detailCard->id, second.id);
    EXPECT_EQ(plan.detailPlaceholder, std::nullopt);
    EXPECT_TRUE(plan.toolbar.canDeleteCard);
}

TEST_F(LibraryWorkspace, DeletingAsksFirstAndOnlyDeleteRemovesTheCard) {
    // 400 characters is longer than the 200 a row draws but within the 1000 the confirmation
    // quotes, so the whole headline must appear.
    ScenarioCard longHeadline = libraryCard(std::string(400, 'x'), 1);
    ScenarioCard untitled = libraryCard("", 2);
    storeCards({longHeadline, untitled});
    load();

    // No card was selected by hand: this relies on load() having selected the first one.
    controller.requestDeletionOfSelectedCard();
    EXPECT_EQ(controller.plan().deletionConfirmation,
              (LibraryWorkspacePlan::Alert{"Delete Card?", "This removes \"" + std::string(400, 'x') +
                                                    "\" from the Library and review queue."}));
    controller.cancelDeletion();
    EXPECT_EQ(controller.plan().deletionConfirmation, std::nullopt);
    EXPECT_TRUE(store->card(longHeadline.id).has_value());

    // A row's context menu asks about that row, selected or not.
    controller.requestDeletion(untitled);
    EXPECT_EQ(controller.plan().deletionConfirmation->message, "This removes \"\" from the Library and review queue.");
    const int fetchesBefore = fetches();
    controller.confirmDeletion();
    EXPECT_EQ(controller.plan().deletionConfirmation, std::nullopt);
    EXPECT_FALSE(store->card(untitled.id).has_value());
    // The deleted card was not the selected one, so the selection must stay where it was.
    EXPECT_EQ(model.selectedCardID(), longHeadline.id);
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches(), fetchesBefore + 1);  // the announcement reloads the list
}

TEST_F(LibraryWorkspace, DeleteDoesNothingWithoutASelectedCard) {
    load();
    controller.requestDeletionOfSelectedCard();
    EXPECT_EQ(controller.viewState().cardPendingDeletion, std::nullopt);
}

// The card is still listed after the failure, so the error goes to the alert and not to the
// sidebar.
TEST_F(LibraryWorkspace, AFailedDeleteKeepsTheCardAndReportsIt) {
    const ScenarioCard card = libraryCard("kept");
    storeCards({card});
    load();
    store->fail(Operation::remove, "database is locked");
    controller.requestDeletion(card);
    controller.confirmDeletion();
    const LibraryWorkspacePlan plan = controller.plan();
    EXPECT_EQ(plan.sidebar.listedCards.size(), 1u);
    EXPECT_EQ(plan.errorAlert, (LibraryWorkspacePlan::Alert{"Library Error", "database is locked"}));
}

TEST_F(LibraryWorkspace, ClosingAsksOnlyOnUnsavedNotesAndDiscardLetsTheWindowGo) {
    const ScenarioCard first = libraryCard("first", 1), second = libraryCard("second", 2);
    storeCards({first, second});
    load();
    int approvals = 0;
    // The lambda runs directly when the signal is emitted, so the count can be checked without
    // processing events.
    QObject::connect(&controller, &LibraryWorkspaceController::closeApproved, [&] { ++approvals; });
    model.openNoteDraft(first.id);  // open, nothing typed
    EXPECT_TRUE(controller.requestClose());
    EXPECT_EQ(controller.plan().closeConfirmation, std::nullopt);

    model.setNoteDraft(first.id, "one");
    model.setNoteDraft(second.id, "two");
    // False means the window must stay open while the question is shown. Both drafts hold text,
    // hence the "2 cards" in the message.
    EXPECT_FALSE(controller.requestClose());
    EXPECT_EQ(controller.plan().closeConfirmation,
              (LibraryWorkspacePlan::Alert{"Save Your Notes?", "You were writing notes on 2 cards. If you don't save "
                                                               "them, what you typed is lost."}));
    controller.cancelClose();
    EXPECT_EQ(controller.plan().closeConfirmation, std::nullopt);
    // The signal is for a close approved later: neither the request granted at once nor the
    // cancelled one emits it.
    EXPECT_EQ(approvals, 0);

    // Cancelling kept the drafts, so the same question comes up again.
    EXPECT_FALSE(controller.requestClose());
    controller.discardNotesAndClose();
    EXPECT_EQ(approvals, 1);
    EXPECT_EQ(controller.plan().closeConfirmation, std::nullopt);
    EXPECT_EQ(model.noteDraft(first.id), std::nullopt);
    EXPECT_TRUE(controller.requestClose());
}

TEST_F(LibraryWorkspace, EveryAnnouncementFromAnywhereReloads) {
    load();
    storeCards({libraryCard("saved by the assist panel")});
    // The ids are random and match no stored card, yet each post causes a reload. Two posts in one
    // pass of the event loop are not merged: one fetch from load() plus two gives 3.
    CardChangeNotifier::shared().post(Uuid::random());
    CardChangeNotifier::shared().post(Uuid::random());
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches(), 3);
    EXPECT_EQ(controller.plan().sidebar.listedCards.size(), 1u);
}

TEST_F(LibraryWorkspace, ThePinButtonFollowsThePinStateAndTheActionsReachTheirOwners) {
    EXPECT_EQ(controller.plan().toolbar, (LibraryWorkspacePlan::Toolbar{false, "Pin", "pin", "Pin library window"}));
    controller.setPinned(true);
    EXPECT_EQ(controller.plan().toolbar, (LibraryWorkspacePlan::Toolbar{false, "Unpin", "pin.fill", "Unpin library window"}));
    // Asking to toggle calls the owner's callback; the button's look was changed above by
    // setPinned().
    controller.togglePin();
    controller.openAssistantPanel();
    EXPECT_EQ(pinToggles, 1);
    EXPECT_EQ(assistPanelOpenings, 1);
}

TEST_F(LibraryWorkspace, TheConfirmationQuotesAHeadlineAsFarAsAHeadlineIsEverDrawn) {
    const std::string token = "token";
    std::string repeated;
    while (repeated.size() < 100'000) repeated += token;
    const ScenarioCard card = libraryCard(repeated);
    storeCards({card});
    load();
    controller.requestDeletion(card);
    // Of 100,000 characters the first 1000 are quoted, followed by an ellipsis that is not part of
    // the 1000.
    EXPECT_EQ(controller.plan().deletionConfirmation->message,
              "This removes \"" + repeated.substr(0, 1000) + "\u2026\" from the Library and review queue.");
}

TEST(LibraryRowPlan, DrawsTheHeadlineOnOneLineAndNoLongerThanARowShows) {
    // A "\r\n" pair becomes one space, not two.
    EXPECT_EQ(LibraryRowPlan::make(libraryCard("first line\nsecond\r\nthird")).headline, "first line second third");
    const LibraryRowPlan row = LibraryRowPlan::make(libraryCard(std::string(100'000, 'x')));
    EXPECT_EQ(row.headline, std::string(200, 'x') + "\u2026");
}

TEST(LibraryRowPlan, NamesTheKindTheSourceAndTheDay) {
    ScenarioCard card = libraryCard("break the ice", 0, SourceType::writing);
    card.sourceAppHint = Text(" Mail ");
    card.sourcePageHint = Text("gmail_web");
    LibraryRowPlan row = LibraryRowPlan::make(card);
    EXPECT_EQ(row.symbol, "square.and.pencil");
    EXPECT_EQ(row.headline, "break the ice");
    EXPECT_TRUE(row.caption.starts_with("Writing - Mail \u00B7 Gmail Web - ")) << row.caption;
    // Checks that a day follows the last separator without fixing its format.
    EXPECT_FALSE(row.caption.ends_with(" - ")) << row.caption;

    card.sourceType = SourceType::reading;
    card.sourceAppHint.reset();
    card.sourcePageHint.reset();
    row = LibraryRowPlan::make(card);
    EXPECT_EQ(row.symbol, "book.closed");
    // Without hints the source part goes together with its separator, leaving the one hyphen
    // between kind and day. The count also requires a day written without hyphens.
    EXPECT_EQ(std::count(row.caption.begin(), row.caption.end(), '-'), 1) << row.caption;
    EXPECT_TRUE(row.caption.starts_with("Reading - ")) << row.caption;
}

}  // namespace
}  // namespace mirvel
