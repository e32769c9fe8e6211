/*
 * Computes everything the Library window shows from the model and the view state, without changing
 * either. The filtered cards are read once and serve both columns, so the list and the detail
 * agree on what the search leaves visible. The detail is settled first, then the toolbar, which
 * depends on it, and last the sidebar, which takes over the filtered cards.
 */
#include "library/LibraryWorkspacePlan.h"

#include "kit/PanelDisplayText.h"
#include "library/LibraryBrowserModel.h"

namespace mirvel {
namespace {

// The order of the tests matters. Loading and failure count only while there are no cards, so a
// reload of a filled library keeps its list on screen. With 12 cards and a search that matches
// none, the result is noResults; with no cards and neither loading nor an error, it is empty,
// whatever the search says.
LibraryWorkspacePlan::Sidebar sidebarPlan(const LibraryBrowserModel& model, std::vector<ScenarioCard> filtered) {
    LibraryWorkspacePlan::Sidebar plan;
    const bool hasCards = !model.cards().empty();
    if (model.isLoading() && !hasCards) {
        plan.state = LibraryWorkspacePlan::Sidebar::State::loading;
        plan.loadingTitle = "Loading library...";
    } else if (model.errorMessage() && !hasCards) {
        plan.state = LibraryWorkspacePlan::Sidebar::State::loadFailed;
        plan.unavailable = {"Unable to Load Library", "exclamationmark.triangle", *model.errorMessage()};
    } else if (hasCards && filtered.empty() && model.hasActiveSearch()) {
        plan.state = LibraryWorkspacePlan::Sidebar::State::noResults;
        plan.unavailable = {"No Results", "magnifyingglass", "No cards match \"" + model.searchText() + "\"."};
    } else if (hasCards) {
        plan.state = LibraryWorkspacePlan::Sidebar::State::list;
        plan.listedCards = std::move(filtered);
        plan.selectedCardID = model.selectedCardID();
    } else {
        plan.state = LibraryWorkspacePlan::Sidebar::State::empty;
        plan.unavailable = {"No saved cards yet", "books.vertical",
                            "Save a phrase from the quick assist panel to start building your Mirvel library."};
    }
    return plan;
}

LibraryWorkspacePlan::Unavailable detailPlaceholderPlan(bool hasActiveSearch) {
    if (hasActiveSearch) {
        return {"No Card Selected", "doc.text.magnifyingglass", "Choose a result from the Library sidebar."};
    }
    return {"Select a Card", "doc.text.magnifyingglass",
            "Pick a saved phrase on the left to inspect its explanation, usage, and examples."};
}

// A headline quoted in an alert, whole up to the length a headline is ever drawn.
std::string quotedHeadline(const ScenarioCard& card) {
    const QString headline = QString::fromStdString(card.headlinePhrase.str());
    std::string quoted = "\"";
    quoted += displayText::capped(headline, displayText::headlineLimit).toStdString();
    quoted += '"';
    return quoted;
}

// Expects at least one card. One card is named by its headline, while three give "notes on 3
// cards".
LibraryWorkspacePlan::Alert closeConfirmationPlan(const std::vector<ScenarioCard>& cardsWithUnsavedNotes) {
    if (cardsWithUnsavedNotes.size() == 1) {
        return {"Save Your Note?", "You were writing a note on " + quotedHeadline(cardsWithUnsavedNotes.front()) +
                                       ". If you don't save it, what you typed is lost."};
    }
    return {"Save Your Notes?", "You were writing notes on " + std::to_string(cardsWithUnsavedNotes.size()) +
                                    " cards. If you don't save them, what you typed is lost."};
}

LibraryWorkspacePlan::Toolbar toolbarPlan(bool hasSelectedCard, bool isPinned) {
    if (isPinned) return {hasSelectedCard, "Unpin", "pin.fill", "Unpin library window"};
    return {hasSelectedCard, "Pin", "pin", "Pin library window"};
}

}  // namespace

LibraryWorkspacePlan LibraryWorkspacePlan::make(const LibraryBrowserModel& model, const LibraryWorkspaceViewState& viewState) {
    std::vector<ScenarioCard> filtered = model.filteredCards();
    LibraryWorkspacePlan plan;
    // The selection is looked up among the filtered cards, so a selected card that the search
    // hides gives no detail and also disables Delete Card.
    plan.detailCard = LibraryBrowserModel::selectedCardAmong(filtered, model.selectedCardID());
    // Exactly one of detailCard and detailPlaceholder is set, and the view relies on this when it
    // reads the placeholder.
    if (!plan.detailCard) plan.detailPlaceholder = detailPlaceholderPlan(model.hasActiveSearch());
    plan.toolbar = toolbarPlan(plan.detailCard.has_value(), viewState.isPinned);
    // The move must stay after the detail lookup, which still needs the filtered cards.
    plan.sidebar = sidebarPlan(model, std::move(filtered));
    if (const auto& card = viewState.cardPendingDeletion) {
        plan.deletionConfirmation =
            Alert{"Delete Card?", "This removes " + quotedHeadline(*card) + " from the Library and review queue."};
    }
    if (const auto& message = viewState.presentedErrorMessage) plan.errorAlert = Alert{"Library Error", *message};
    if (viewState.isAskingToClose) {
        // The notes are counted again at each plan, so the question disappears once none is left
        // unsaved, even if isAskingToClose is still set.
        if (const auto unsaved = model.cardsWithUnsavedNotes(); !unsaved.empty()) {
            plan.closeConfirmation = closeConfirmationPlan(unsaved);
        }
    }
    return plan;
}

}  // namespace mirvel
