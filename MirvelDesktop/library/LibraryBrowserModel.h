#pragma once

// moc cannot read the C++20 library headers that the card records bring in.
#ifndef Q_MOC_RUN
#include "model/ScenarioCard.h"
#include "store/ScenarioCardRepository.h"
#include "store/SyncCoordinator.h"
#endif

#include <QCoro/QCoroTask>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// The Library window's state: the stored cards, the search and the selection, and the three
// operations on them (reload, save a note, delete). Main thread only. Each field's signal fires
// only when an assignment changed its value; a change inside the card list always fires. The
// model raises no dialogs and logs nothing: a failure becomes `errorMessage`, and the views
// decide how to show it.
//
// Invariant: after every successful operation and every assignment of the search text, the
// selection names a card of `filteredCards()`, or is empty exactly when that list is.
class LibraryBrowserModel final : public QObject {
    Q_OBJECT

public:
    LibraryBrowserModel(std::shared_ptr<ScenarioCardRepository> repository,
                           std::shared_ptr<SyncCoordinator> syncCoordinator, QObject* parent = nullptr);

    // Newest first, as the repository returned them.
    const std::vector<ScenarioCard>& cards() const { return cards_; }
    bool isLoading() const { return isLoading_; }
    // The text of the last failed operation, until the next one succeeds.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // Exactly as typed.
    const std::string& searchText() const { return searchText_; }
    const std::optional<Uuid>& selectedCardID() const { return selectedCardID_; }

    // Every assignment, even of the same text, keeps the selection inside the filtered list.
    void setSearchText(std::string searchText);
    // The list selection; any card or none, nothing else follows.
    void setSelectedCardID(std::optional<Uuid> cardID);

    // Computed afresh on every call: the cards whose search text contains the trimmed search.
    std::vector<ScenarioCard> filteredCards() const;
    bool hasActiveSearch() const;
    // The selected card when it is listed; none when nothing is selected, so that the list, the
    // detail and Delete Card always speak of the same card.
    std::optional<ScenarioCard> selectedCard() const;
    // The same rule over a filtered list already at hand.
    static std::optional<ScenarioCard> selectedCardAmong(const std::vector<ScenarioCard>& filtered,
                                                         const std::optional<Uuid>& selectedCardID);

    // Never fails: a failure of the store keeps the cards and sets the error message.
    QCoro::Task<void> reload();
    // Stores the note trimmed (a blank note removes it) and announces the change; false, with
    // the error message set and nothing else changed, when the store failed.
    QCoro::Task<bool> saveUserNote(std::string note, Uuid cardID);
    // Deletes the card and announces it. Deleting the selected card selects the one that
    // followed it in the list (or the one before it); any other card leaves the selection alone.
    // False, with the error message set and nothing else changed, when the store failed.
    QCoro::Task<bool> deleteCard(ScenarioCard card);

    // The note being written on a card: kept from the opening of the card's note editor until
    // the note is saved or the draft discarded, so a search that hides the card, a reload and
    // the selection of other cards all leave it as typed. None while the editor is closed.
    std::optional<std::string> noteDraft(const Uuid& cardID) const;
    // Opens the card's note editor on its stored note, untrimmed; an open draft stays as it is.
    void openNoteDraft(const Uuid& cardID);
    // What the user typed in the card's open editor.
    void setNoteDraft(const Uuid& cardID, std::string draft);
    void discardNoteDraft(const Uuid& cardID);
    void discardNoteDrafts();
    // The listed cards, in order, whose draft differs from their stored note: what closing the
    // window now would lose.
    std::vector<ScenarioCard> cardsWithUnsavedNotes() const;
    // Saves every unsaved draft as the card's note, stopping at the first failure; true when
    // all were stored.
    QCoro::Task<bool> saveUnsavedNotes();
    // Writes every unsaved draft into the store as saving would, and changes nothing else: no
    // signal, no announcement, the drafts left as they are. For the end of the process, when
    // nothing will be drawn or observed again. Throws what the store throws.
    void storeUnsavedNotesAtExit() const;

signals:
    void cardsChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void searchTextChanged();
    void selectedCardIDChanged();
    void noteDraftsChanged();

private:
    void setCards(std::vector<ScenarioCard> cards);
    void setIsLoading(bool isLoading);
    void setErrorMessage(std::optional<std::string> errorMessage);
    void setErrorMessageFromCurrentException();

    void reconcileSelection(const std::optional<Uuid>& preferredCardID);
    std::optional<Uuid> selectionAfterDeleting(const Uuid& cardID) const;
    void replaceUserNote(const std::optional<Text>& note, const Uuid& cardID);
    // Drafts of cards that are no longer held have nothing left to be saved on.
    void dropDraftsOfMissingCards();

    std::shared_ptr<ScenarioCardRepository> repository_;
    std::shared_ptr<SyncCoordinator> syncCoordinator_;
    std::vector<ScenarioCard> cards_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    std::string searchText_;
    std::optional<Uuid> selectedCardID_;
    std::map<Uuid, std::string> noteDrafts_;
};

}  // namespace mirvel
