/*
 * Keeps the Library window's open questions and its error alert as view state, and turns the
 * user's answers into work on the model. Edits to that state go through change(), which signals
 * only real differences; plan() then combines the state with the model whenever it is asked.
 * Deleting, saving and reloading run as tasks that hold guarded pointers, because they can still
 * be running when the window is gone.
 */
#include "library/LibraryWorkspaceController.h"

#include "environment/CardChangeNotifier.h"
#include "library/LibraryBrowserModel.h"

#include <QPointer>

namespace mirvel {

LibraryWorkspaceController::LibraryWorkspaceController(LibraryBrowserModel& model,
                                                       std::function<void()> openAssistantPanel,
                                                       std::function<void()> togglePin, QObject* parent)
    : QObject(parent), model_(model), openAssistantPanel_(std::move(openAssistantPanel)), togglePin_(std::move(togglePin)) {
    connect(&model_, &LibraryBrowserModel::errorMessageChanged, this, &LibraryWorkspaceController::mirrorErrorMessage);
    connect(&CardChangeNotifier::shared(), &CardChangeNotifier::cardsDidChange, this, [this] { startReload(); });
}

LibraryWorkspacePlan LibraryWorkspaceController::plan() const { return LibraryWorkspacePlan::make(model_, viewState_); }

void LibraryWorkspaceController::setPinned(bool isPinned) { change(&LibraryWorkspaceViewState::isPinned, isPinned); }

void LibraryWorkspaceController::viewAppeared() { firstLoad_ = startReload(); }

// Only the load kept by viewAppeared() is told to cancel. Reloads from Refresh or a card
// announcement leave no handle here.
void LibraryWorkspaceController::viewDisappeared() {
    if (firstLoad_) firstLoad_->cancel();
    firstLoad_.reset();
}

void LibraryWorkspaceController::requestDeletionOfSelectedCard() {
    if (auto card = model_.selectedCard()) requestDeletion(*card);
}

void LibraryWorkspaceController::requestDeletion(const ScenarioCard& card) {
    change(&LibraryWorkspaceViewState::cardPendingDeletion, std::optional(card));
}

void LibraryWorkspaceController::confirmDeletion() {
    if (!viewState_.cardPendingDeletion) return;
    // The card is copied before cancelDeletion() empties the optional that holds it; the task then
    // carries its own copy.
    const ScenarioCard card = *viewState_.cardPendingDeletion;
    cancelDeletion();
    MainTask::start([model = QPointer(&model_), card](CancellationFlag) -> QCoro::Task<void> {
        if (model) co_await model->deleteCard(card);
    });
}

void LibraryWorkspaceController::cancelDeletion() {
    change(&LibraryWorkspaceViewState::cardPendingDeletion, std::optional<ScenarioCard>());
}

void LibraryWorkspaceController::dismissError() {
    change(&LibraryWorkspaceViewState::presentedErrorMessage, std::optional<std::string>());
}

bool LibraryWorkspaceController::requestClose() {
    if (model_.cardsWithUnsavedNotes().empty()) return true;
    change(&LibraryWorkspaceViewState::isAskingToClose, true);
    return false;
}

void LibraryWorkspaceController::saveNotesAndClose() {
    cancelClose();
    MainTask::start([controller = QPointer(this), model = QPointer(&model_)](CancellationFlag) -> QCoro::Task<void> {
        if (!model) co_return;
        const bool stored = co_await model->saveUnsavedNotes();
        // The controller may have been destroyed while the save was awaited, so its pointer is
        // tested again here.
        if (stored && controller) emit controller->closeApproved();
    });
}

void LibraryWorkspaceController::discardNotesAndClose() {
    cancelClose();
    model_.discardNoteDrafts();
    emit closeApproved();
}

void LibraryWorkspaceController::cancelClose() { change(&LibraryWorkspaceViewState::isAskingToClose, false); }

void LibraryWorkspaceController::refresh() { startReload(); }

template <typename T>
void LibraryWorkspaceController::change(T LibraryWorkspaceViewState::*field, T value) {
    // An equal value ends here without a signal, so cancelling a question that is not open causes
    // no redraw.
    if (viewState_.*field == value) return;
    viewState_.*field = std::move(value);
    emit viewStateChanged();
}

// Only a new failure is copied. When the model clears its error, an alert already raised stays
// until dismissError().
void LibraryWorkspaceController::mirrorErrorMessage() {
    // With no cards the sidebar itself shows the failure; an alert would say it twice.
    if (!model_.errorMessage() || model_.cards().empty()) return;
    change(&LibraryWorkspaceViewState::presentedErrorMessage, model_.errorMessage());
}

MainTask LibraryWorkspaceController::startReload() {
    return MainTask::start([model = QPointer(&model_)](CancellationFlag) -> QCoro::Task<void> {
        if (model) co_await model->reload();
    });
}

}  // namespace mirvel
