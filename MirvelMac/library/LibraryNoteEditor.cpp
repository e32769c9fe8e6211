/*
 * Keeps the draft and two flags from which the mode is derived; stored notes reach the draft only
 * through takeDraftFrom.
 */
#include "library/LibraryNoteEditor.h"

namespace mirvel {

LibraryNoteEditor::Mode LibraryNoteEditor::mode() const {
    // Saving is tested first because beginSave leaves the editing flag set, which is what brings a
    // failed save back to editing.
    if (isSavingNote_) return Mode::saving;
    return isEditingNote_ ? Mode::editing : Mode::viewing;
}

void LibraryNoteEditor::setEditingNote(bool isEditing, const ScenarioCard& card) {
    takeDraftFrom(card.userNote);
    isEditingNote_ = isEditing;
}

void LibraryNoteEditor::cardAppeared(const ScenarioCard& card) { cardNoteChanged(card.userNote); }

void LibraryNoteEditor::cardNoteChanged(const std::optional<Text>& note) {
    if (!isEditingNote_) takeDraftFrom(note);
}

std::string LibraryNoteEditor::beginSave() {
    isSavingNote_ = true;
    return draftNote_;
}

void LibraryNoteEditor::finishSave(bool stored) {
    isSavingNote_ = false;
    if (stored) isEditingNote_ = false;
}

// No stored note gives an empty draft.
void LibraryNoteEditor::takeDraftFrom(const std::optional<Text>& note) { draftNote_ = note ? note->str() : std::string(); }

}  // namespace mirvel
