/*
 * Keeps the library's cards, search text, selection and note drafts in memory and carries changes
 * through to the repository. Saving and deleting write to the store first and touch the held state
 * only once that has succeeded; they then update the list, the draft, the error text and, last,
 * the selection. The selection comes last because it is checked against the filtered list, which
 * depends on the cards and the search text. Field setters go through assign, which decides whether
 * a signal is due.
 */
#include "library/LibraryBrowserModel.h"

#include "core/Error.h"
#include "core/Unicode.h"
#include "environment/CardChangeNotifier.h"
#include "library/LibrarySearch.h"

#include <algorithm>

namespace mirvel {
namespace {

// Returns true only when the value differed from the field. The field already holds the new value
// by then, so a slot run by the caller's signal reads the new state.
template <typename T>
bool assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

// The note as stored, which is where an opened editor starts and what a draft is unsaved against.
std::string storedNote(const ScenarioCard& card) { return card.userNote ? card.userNote->str() : std::string(); }

// What saving a draft stores: the note trimmed, and none for a blank one.
std::optional<Text> noteToStore(std::string_view draft) {
    // Example: "  call him " is stored as "call him", while a draft of nothing but spaces gives no
    // text.
    auto trimmed = unicode::trimmedOrNil(draft);
    if (!trimmed) return std::nullopt;
    return Text(std::move(*trimmed));
}

}  // namespace

LibraryBrowserModel::LibraryBrowserModel(std::shared_ptr<ScenarioCardRepository> repository,
                                               std::shared_ptr<SyncCoordinator> syncCoordinator, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), syncCoordinator_(std::move(syncCoordinator)) {}

void LibraryBrowserModel::setSearchText(std::string searchText) {
    // The signal goes out before the selection is reconciled, so a slot on searchTextChanged may
    // still find a selected ID that the new search hides; selectedCard() returns none for it.
    if (assign(searchText_, std::move(searchText))) emit searchTextChanged();
    reconcileSelection(selectedCardID_);
}

// Takes the ID as given, without looking it up in the list; reconcileSelection is what checks an
// ID before passing it on.
void LibraryBrowserModel::setSelectedCardID(std::optional<Uuid> cardID) {
    if (assign(selectedCardID_, cardID)) emit selectedCardIDChanged();
}

std::vector<ScenarioCard> LibraryBrowserModel::filteredCards() const {
    const LibrarySearchQuery query(searchText_);
    if (!query.isActive()) return cards_;
    std::vector<ScenarioCard> filtered;
    std::copy_if(cards_.begin(), cards_.end(), std::back_inserter(filtered),
                 [&](const ScenarioCard& card) { return query.matches(card); });
    return filtered;
}

bool LibraryBrowserModel::hasActiveSearch() const { return !unicode::trimmedView(searchText_).empty(); }

std::optional<ScenarioCard> LibraryBrowserModel::selectedCard() const {
    // Filters the whole list again. A caller that already holds the filtered cards can use
    // selectedCardAmong and save that pass.
    return selectedCardAmong(filteredCards(), selectedCardID_);
}

std::optional<ScenarioCard> LibraryBrowserModel::selectedCardAmong(const std::vector<ScenarioCard>& filtered,
                                                                      const std::optional<Uuid>& selectedCardID) {
    if (!selectedCardID) return std::nullopt;
    const auto found = std::find_if(filtered.begin(), filtered.end(),
                                    [&](const ScenarioCard& card) { return card.id == *selectedCardID; });
    if (found == filtered.end()) return std::nullopt;
    return *found;
}

QCoro::Task<void> LibraryBrowserModel::reload() {
    setIsLoading(true);
    syncCoordinator_->sync();
    // Tells a failed fetch (no value) from an empty library (an empty vector), which must still
    // replace the held cards.
    std::optional<std::vector<ScenarioCard>> fetched;
    try {
        fetched = repository_->fetchCards();
    } catch (...) {
        setErrorMessageFromCurrentException();
    }
    if (fetched) {
        setCards(std::move(*fetched));
        setErrorMessage(std::nullopt);
        // Needs the new cards in place, since a draft is kept or dropped by looking its card up in
        // cards_.
        dropDraftsOfMissingCards();
        reconcileSelection(selectedCardID_);
    }
    // Reached after a failed fetch as well, because the catch above does not leave the function.
    setIsLoading(false);
    co_return;
}

QCoro::Task<bool> LibraryBrowserModel::saveUserNote(std::string note, Uuid cardID) {
    // Normalised once, so that the store and the held card receive the same value and agree
    // without a reload.
    const std::optional<Text> normalized = noteToStore(note);
    try {
        repository_->updateUserNote(normalized, cardID);
    } catch (...) {
        setErrorMessageFromCurrentException();
        co_return false;
    }
    syncCoordinator_->sync();
    // The held card gets the note before the draft goes. Once the draft is discarded the editor
    // closes and the stored note is shown, which would otherwise still be the old one.
    replaceUserNote(normalized, cardID);
    discardNoteDraft(cardID);
    setErrorMessage(std::nullopt);
    CardChangeNotifier::shared().post(cardID);
    // Selects the saved card if the search lists it after the change, and the first listed card
    // otherwise.
    reconcileSelection(cardID);
    co_return true;
}

QCoro::Task<bool> LibraryBrowserModel::deleteCard(ScenarioCard card) {
    // Worked out before the removal, while the card's neighbours in the list can still be found.
    const std::optional<Uuid> followUp = selectionAfterDeleting(card.id);
    try {
        repository_->deleteCard(card.id);
    } catch (...) {
        setErrorMessageFromCurrentException();
        co_return false;
    }
    syncCoordinator_->sync();
    // The card is a copy held by the coroutine, so its ID stays put while remove_if moves later
    // cards down over the deleted one.
    const auto removed = std::remove_if(cards_.begin(), cards_.end(),
                                        [&](const ScenarioCard& held) { return held.id == card.id; });
    if (removed != cards_.end()) {
        cards_.erase(removed, cards_.end());
        emit cardsChanged();
    }
    discardNoteDraft(card.id);
    setErrorMessage(std::nullopt);
    CardChangeNotifier::shared().post(card.id);
    reconcileSelection(followUp);
    co_return true;
}

std::optional<std::string> LibraryBrowserModel::noteDraft(const Uuid& cardID) const {
    const auto found = noteDrafts_.find(cardID);
    if (found == noteDrafts_.end()) return std::nullopt;
    return found->second;
}

void LibraryBrowserModel::openNoteDraft(const Uuid& cardID) {
    if (noteDrafts_.contains(cardID)) return;
    const auto card =
        std::find_if(cards_.begin(), cards_.end(), [&](const ScenarioCard& held) { return held.id == cardID; });
    // A card that is not held opens an empty draft; the next successful reload drops it if the
    // card is still missing.
    setNoteDraft(cardID, card == cards_.end() ? std::string() : storedNote(*card));
}

void LibraryBrowserModel::setNoteDraft(const Uuid& cardID, std::string draft) {
    // An existing entry leaves the draft untouched for the comparison below. A new entry signals
    // even when its text is empty, because the card's editor has just opened.
    const auto [found, opened] = noteDrafts_.try_emplace(cardID, draft);
    if (opened || assign(found->second, std::move(draft))) emit noteDraftsChanged();
}

void LibraryBrowserModel::discardNoteDraft(const Uuid& cardID) {
    if (noteDrafts_.erase(cardID) > 0) emit noteDraftsChanged();
}

void LibraryBrowserModel::discardNoteDrafts() {
    if (noteDrafts_.empty()) return;
    noteDrafts_.clear();
    emit noteDraftsChanged();
}

std::vector<ScenarioCard> LibraryBrowserModel::cardsWithUnsavedNotes() const {
    std::vector<ScenarioCard> unsaved;
    std::copy_if(cards_.begin(), cards_.end(), std::back_inserter(unsaved), [&](const ScenarioCard& card) {
        // The comparison is with the note as stored, not as it would be saved: with "a" stored, a
        // draft of "a " counts as unsaved.
        const auto draft = noteDrafts_.find(card.id);
        return draft != noteDrafts_.end() && draft->second != storedNote(card);
    });
    return unsaved;
}

QCoro::Task<bool> LibraryBrowserModel::saveUnsavedNotes() {
    // The loop runs over copies of the cards, because each save changes cards_ and runs slots in
    // between.
    for (const ScenarioCard& card : cardsWithUnsavedNotes()) {
        // Read again at each step: the save before it may have changed the drafts.
        const auto draft = noteDraft(card.id);
        // A draft that has gone in the meantime is skipped and does not count as a failure.
        if (draft && !co_await saveUserNote(*draft, card.id)) co_return false;
    }
    co_return true;
}

void LibraryBrowserModel::storeUnsavedNotesAtExit() const {
    // An exception leaves the loop at the card that failed: the notes before it are written, those
    // after it are not.
    for (const ScenarioCard& card : cardsWithUnsavedNotes()) {
        if (const auto draft = noteDraft(card.id)) repository_->updateUserNote(noteToStore(*draft), card.id);
    }
}

void LibraryBrowserModel::setCards(std::vector<ScenarioCard> cards) {
    if (assign(cards_, std::move(cards))) emit cardsChanged();
}

void LibraryBrowserModel::setIsLoading(bool isLoading) {
    if (assign(isLoading_, isLoading)) emit isLoadingChanged();
}

void LibraryBrowserModel::setErrorMessage(std::optional<std::string> errorMessage) {
    if (assign(errorMessage_, std::move(errorMessage))) emit errorMessageChanged();
}

// Must be called inside a catch block; elsewhere std::current_exception() is null and there is no
// error to describe.
void LibraryBrowserModel::setErrorMessageFromCurrentException() {
    setErrorMessage(describeError(std::current_exception()));
}

// Settles on the preferred card if it is listed, else on the first listed one, else on none. With
// B and C listed, preferring C keeps C and preferring A selects B.
void LibraryBrowserModel::reconcileSelection(const std::optional<Uuid>& preferredCardID) {
    const std::vector<ScenarioCard> filtered = filteredCards();
    const bool preferredIsListed =
        preferredCardID && std::any_of(filtered.begin(), filtered.end(),
                                       [&](const ScenarioCard& card) { return card.id == *preferredCardID; });
    if (preferredIsListed) {
        setSelectedCardID(preferredCardID);
    } else {
        setSelectedCardID(filtered.empty() ? std::nullopt : std::optional<Uuid>(filtered.front().id));
    }
}

std::optional<Uuid> LibraryBrowserModel::selectionAfterDeleting(const Uuid& cardID) const {
    // Deleting another card leaves the selection, and the note being written there, alone.
    if (selectedCardID_ != cardID) return selectedCardID_;
    const std::vector<ScenarioCard> filtered = filteredCards();
    const auto found = std::find_if(filtered.begin(), filtered.end(),
                                    [&](const ScenarioCard& card) { return card.id == cardID; });
    // The search hides the selected card, so it has no neighbours here. Its ID is returned all the
    // same; after the deletion reconcileSelection does not find it and takes the first listed
    // card.
    if (found == filtered.end()) return selectedCardID_;
    // With A, B and C listed, deleting B selects C, deleting C selects B, and deleting an only
    // card selects none.
    if (std::next(found) != filtered.end()) return std::next(found)->id;
    if (found != filtered.begin()) return std::prev(found)->id;
    return std::nullopt;
}

void LibraryBrowserModel::replaceUserNote(const std::optional<Text>& note, const Uuid& cardID) {
    const auto found =
        std::find_if(cards_.begin(), cards_.end(), [&](const ScenarioCard& card) { return card.id == cardID; });
    if (found == cards_.end()) return;
    found->userNote = note;
    emit cardsChanged();
}

void LibraryBrowserModel::dropDraftsOfMissingCards() {
    const auto isHeld = [&](const Uuid& cardID) {
        return std::any_of(cards_.begin(), cards_.end(), [&](const ScenarioCard& card) { return card.id == cardID; });
    };
    // One pass over the drafts, so that several missing cards cause a single signal.
    const auto dropped = std::erase_if(noteDrafts_, [&](const auto& draft) { return !isHeld(draft.first); });
    if (dropped > 0) emit noteDraftsChanged();
}

}  // namespace mirvel
