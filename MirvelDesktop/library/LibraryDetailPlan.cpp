/*
 * Turns a card and the state of its note editor into plain values for the detail column, with no
 * widgets involved. make() fills the plan from the card's fields, and the longer texts pass
 * through detailParagraphs, so they share one rule for blank lines. The result can be compared
 * with an earlier plan to see what changed.
 */
#include "library/LibraryDetailPlan.h"

#include "core/Unicode.h"
#include "store/ScenarioCardCaptions.h"

namespace mirvel {
namespace {

LibraryDetailPlan::Notes notesPlan(const ScenarioCard& card, const LibraryNoteEditor& noteEditor) {
    // A note of nothing but blanks counts as none here, so the button offers to add one.
    const std::optional<std::string> note = card.userNote ? unicode::trimmedOrNil(card.userNote->str()) : std::nullopt;
    LibraryDetailPlan::Notes notes;
    if (!noteEditor.isEditingNote()) {
        notes.editButton = note ? LibraryDetailPlan::NoteEditButton{"Edit Notes", "Edit notes", "square.and.pencil"}
                                : LibraryDetailPlan::NoteEditButton{"Add Notes", "Add notes", "square.and.pencil"};
    }
    notes.isEditorOpen = noteEditor.isEditingNote();
    notes.areEditorButtonsEnabled = !noteEditor.isSavingNote;
    if (note) notes.noteParagraphs = detailParagraphs(*note);
    return notes;
}

std::vector<LibraryDetailPlan::ProvenanceBlock> provenanceBlocks(const ScenarioCard& card) {
    std::vector<LibraryDetailPlan::ProvenanceBlock> blocks;
    // A rewrite is shown for writing cards alone, and comes before the source.
    if (card.sourceType == SourceType::writing) {
        if (const auto rewrite = ScenarioCardCaptions::trimmedRewrittenText(card)) {
            blocks.push_back({"Rewrite", detailParagraphs(*rewrite)});
        }
    }
    if (const auto source = ScenarioCardCaptions::trimmedSourceText(card)) {
        blocks.push_back({"Source", detailParagraphs(*source)});
    }
    return blocks;
}

}  // namespace

LibraryDetailPlan LibraryDetailPlan::make(const ScenarioCard& card, const LibraryNoteEditor& noteEditor) {
    LibraryDetailPlan plan;
    plan.headline = card.headlinePhrase.str();
    plan.textSections = {
        {"Meaning", detailParagraphs(card.explanation.str())},
        {"When You'd Use It", detailParagraphs(card.usageNote.str())},
        {"Tone", detailParagraphs(card.toneRegisterNote.str())},
    };
    // Without examples the optional stays empty, and the view leaves out the section, title
    // included.
    if (!card.examples.empty()) {
        plan.examples.emplace();
        for (const Text& example : card.examples) plan.examples->push_back(detailParagraphs(example.str()));
    }
    plan.notes = notesPlan(card, noteEditor);
    plan.provenance = provenanceBlocks(card);
    plan.savedCaption = ScenarioCardCaptions::savedCaption(card);
    return plan;
}

std::vector<std::string> detailParagraphs(std::string_view text) {
    std::vector<std::string> paragraphs;
    const std::string_view trimmed = unicode::trimmedView(text);
    std::size_t start = 0;
    while (start <= trimmed.size()) {
        // "One\n\nTwo" ends its first piece at 3, restarts at 5 and ends at 8, the size. The clamp
        // matters: npos + 2 would wrap round to 1 and the loop would not end.
        const std::size_t end = std::min(trimmed.find("\n\n", start), trimmed.size());
        if (auto paragraph = unicode::trimmedOrNil(trimmed.substr(start, end - start))) {
            paragraphs.push_back(std::move(*paragraph));
        }
        start = end + 2;
    }
    return paragraphs;
}

}  // namespace mirvel
