#pragma once

// moc cannot read the C++20 library headers that the card records bring in.
#ifndef Q_MOC_RUN
#include "library/LibraryWorkspacePlan.h"
#include "runtime/MainTask.h"
#endif

#include <QObject>

#include <functional>
#include <optional>

namespace mirvel {

class LibraryBrowserModel;

// What the Library workspace does besides drawing: it asks before a card is deleted and before
// the window closes on notes not yet saved, raises an error alert for a failure while cards are
// listed, and reloads the model when it comes on screen, on every app-wide card announcement
// and on Refresh. Main thread only.
class LibraryWorkspaceController final : public QObject {
    Q_OBJECT

public:
    // The model must outlive the controller.
    LibraryWorkspaceController(LibraryBrowserModel& model, std::function<void()> openAssistantPanel,
                               std::function<void()> togglePin, QObject* parent = nullptr);

    LibraryBrowserModel& model() const { return model_; }
    const LibraryWorkspaceViewState& viewState() const { return viewState_; }
    LibraryWorkspacePlan plan() const;

    // The window root's pin state, handed down after each toggle.
    void setPinned(bool isPinned);

    // The first load belongs to the view's time on screen: hiding cancels it.
    void viewAppeared();
    void viewDisappeared();

    // The toolbar's Delete Card and the Delete key: asks about the selected card, if any.
    void requestDeletionOfSelectedCard();
    // A row's context menu: asks about that row's card.
    void requestDeletion(const ScenarioCard& card);
    // The confirmation's "Delete": closes it, then deletes the card it asked about.
    void confirmDeletion();
    // "Cancel" or any other dismissal of the confirmation.
    void cancelDeletion();
    // "OK" or any other dismissal of the error alert; the model keeps its error.
    void dismissError();
    // The window is asked to close: true when nothing typed would be lost; otherwise asks
    // (Save, Discard, Cancel) and answers false, and `closeApproved` follows the answer that
    // lets the window go.
    bool requestClose();
    // "Save": stores every unsaved note, and lets the window close when all were stored; a
    // failure keeps it open and shows the error.
    void saveNotesAndClose();
    // "Discard": drops what was typed and lets the window close.
    void discardNotesAndClose();
    // "Cancel" or any other dismissal: the window and the notes stay.
    void cancelClose();
    void refresh();
    void openAssistantPanel() const { openAssistantPanel_(); }
    void togglePin() const { togglePin_(); }

signals:
    void viewStateChanged();
    void closeApproved();

private:
    template <typename T>
    void change(T LibraryWorkspaceViewState::*field, T value);
    void mirrorErrorMessage();
    // Runs on its own to the end, also after the window closed.
    MainTask startReload();

    LibraryBrowserModel& model_;
    std::function<void()> openAssistantPanel_;
    std::function<void()> togglePin_;
    LibraryWorkspaceViewState viewState_;
    std::optional<MainTask> firstLoad_;
};

}  // namespace mirvel
