#pragma once

#include <optional>
#include <string>

namespace mirvel {

// The notes section of one card's detail: viewing while the card has no draft, editing a draft
// (which the library model keeps until it is saved or discarded), saving while a save of it
// runs. A failed save goes back to editing with the draft as typed.
struct LibraryNoteEditor {
    enum class Mode { viewing, editing, saving };

    std::optional<std::string> draftNote;  // the editor is open while there is one
    bool isSavingNote = false;

    bool isEditingNote() const { return draftNote.has_value(); }
    Mode mode() const {
        if (isSavingNote) return Mode::saving;
        return isEditingNote() ? Mode::editing : Mode::viewing;
    }
    bool operator==(const LibraryNoteEditor&) const = default;
};

}  // namespace mirvel
