#pragma once

#include "model/ScenarioCard.h"

#include <optional>
#include <string>

namespace mirvel {

// The notes section of one card's detail: the draft and whether the editor is open or a save is
// running. Viewing -> editing (the draft starts as the stored note) -> saving -> viewing on
// success, or back to editing with the draft kept on failure. While the editor is open, a new
// note arriving for the card (a reload from elsewhere) never replaces what the user typed.
class LibraryNoteEditor {
public:
    enum class Mode { viewing, editing, saving };

    const std::string& draftNote() const { return draftNote_; }
    bool isEditingNote() const { return isEditingNote_; }
    bool isSavingNote() const { return isSavingNote_; }
    Mode mode() const;

    // The user typed; the editor stays editable during a save.
    void setDraftNote(std::string draft) { draftNote_ = std::move(draft); }
    // Opens or closes the editor with the stored note as the draft, dropping what was typed.
    void setEditingNote(bool isEditing, const ScenarioCard& card);
    // The view came on screen showing the card. An open editor keeps what was typed: the window
    // coming back from another desktop or from being minimised must not wipe a draft.
    void cardAppeared(const ScenarioCard& card);
    // The card's stored note changed while its detail stayed on screen.
    void cardNoteChanged(const std::optional<Text>& note);
    // Starts a save and answers the draft to store, exactly as typed.
    std::string beginSave();
    void finishSave(bool stored);

private:
    void takeDraftFrom(const std::optional<Text>& note);

    std::string draftNote_;
    bool isEditingNote_ = false;
    bool isSavingNote_ = false;
};

}  // namespace mirvel
