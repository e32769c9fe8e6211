#pragma once

#include "library/LibraryNoteEditor.h"
#include "model/ScenarioCard.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// What the detail column shows of one card, top to bottom, for the view to draw as it stands.
struct LibraryDetailPlan {
    struct TextSection {
        std::string title;
        std::vector<std::string> paragraphs;  // none: the title stands alone
        bool operator==(const TextSection&) const = default;
    };
    // The icon-only button that opens the note editor; its tooltip is its accessibility label.
    struct NoteEditButton {
        std::string title;
        std::string tooltip;
        std::string symbol;
        bool operator==(const NoteEditButton&) const = default;
    };
    struct Notes {
        std::optional<NoteEditButton> editButton;  // only while the editor is closed
        bool isEditorOpen = false;
        bool areEditorButtonsEnabled = false;      // false during a save
        std::vector<std::string> noteParagraphs;   // the trimmed note; none: "No notes yet."
        bool operator==(const Notes&) const = default;
    };
    // "Rewrite" or "Source" with the quoted text.
    struct ProvenanceBlock {
        std::string label;
        std::vector<std::string> paragraphs;
        bool operator==(const ProvenanceBlock&) const = default;
    };

    std::string headline;
    std::vector<TextSection> textSections;                        // Meaning, When You'd Use It, Tone
    std::optional<std::vector<std::vector<std::string>>> examples;  // each example's paragraphs
    Notes notes;
    std::vector<ProvenanceBlock> provenance;
    std::string savedCaption;

    bool operator==(const LibraryDetailPlan&) const = default;

    static LibraryDetailPlan make(const ScenarioCard& card, const LibraryNoteEditor& noteEditor);
};

// A text's paragraphs: trimmed, split at every blank line ("\n\n"), each piece trimmed and empty
// pieces dropped. A single line break stays inside its paragraph.
std::vector<std::string> detailParagraphs(std::string_view text);

}  // namespace mirvel
