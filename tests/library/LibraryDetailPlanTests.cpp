/*
 * Builds detail plans from hand-made cards and checks the texts, labels and note state they carry,
 * with no store and no event loop. The first suite fixes how a text is cut into paragraphs, and
 * the later tests expect the same cut in the sections, the examples, the provenance and the notes.
 * A plan is a snapshot of a card and an editor state, so a test that changes either one makes a
 * new plan before looking again.
 */
#include "library/LibraryDetailPlan.h"
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::libraryCard;
using Strings = std::vector<std::string>;

// A text and the pieces expected from it; a text with nothing but white space gives an empty list,
// not a list with one empty string.
struct ParagraphCase {
    std::string name;
    std::string text;
    Strings paragraphs;
};

void PrintTo(const ParagraphCase& paragraphCase, std::ostream* out) { *out << paragraphCase.name; }

class DetailParagraphs : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(DetailParagraphs, SplitAtBlankLinesAndDropEmptyPieces) {
    EXPECT_EQ(detailParagraphs(GetParam().text), GetParam().paragraphs);
}

// A single line feed stays inside its paragraph, two or more separate. With three, the odd one
// must not stick to "two"; with four, no empty piece may appear between the two. Each piece is
// also trimmed, as in "  one  ".
INSTANTIATE_TEST_SUITE_P(
    Texts, DetailParagraphs,
    ::testing::Values(ParagraphCase{"two line feeds", "one\n\ntwo", {"one", "two"}},
                      ParagraphCase{"one line feed", "one\ntwo", {"one\ntwo"}},
                      ParagraphCase{"three line feeds", "one\n\n\ntwo", {"one", "two"}},
                      ParagraphCase{"four line feeds", "one\n\n\n\ntwo", {"one", "two"}},
                      ParagraphCase{"blank lines around", "\n\n  one  \n\n", {"one"}},
                      ParagraphCase{"blank", " \n\n \t", {}}, ParagraphCase{"empty", "", {}}),
    testing::caseName<ParagraphCase>);

// Sections have a fixed order and stay even when blank, whereas the examples part is absent when
// there are none.
TEST(LibraryDetailPlan, ShowsTheCardsTextsInOrderAndExamplesOnlyWhenThereAreSome) {
    ScenarioCard card = libraryCard("Break the ice");
    // White space only: "Meaning" keeps its place with no paragraphs, so the sections after it do
    // not move up.
    card.explanation = "  ";
    card.usageNote = "At a first meeting.\n\nOr a party.";
    LibraryDetailPlan plan = LibraryDetailPlan::make(card, {});
    EXPECT_EQ(plan.headline, "Break the ice");
    EXPECT_EQ(plan.textSections, (std::vector<LibraryDetailPlan::TextSection>{
                                     {"Meaning", {}},
                                     {"When You'd Use It", {"At a first meeting.", "Or a party."}},
                                     {"Tone", {"Neutral."}},
                                 }));
    EXPECT_EQ(plan.examples, std::nullopt);

    card.examples = {"She broke the ice.\n\nEveryone laughed."};
    plan = LibraryDetailPlan::make(card, {});
    // Each example is a paragraph list of its own: one example with a blank line gives one entry
    // of two paragraphs, not two entries.
    EXPECT_EQ(plan.examples, (std::vector<Strings>{{"She broke the ice.", "Everyone laughed."}}));
}

// An empty `rewrite` leaves the card's field unset, which is a different input from a rewrite of
// white space; `labels` lists the expected blocks in order.
struct ProvenanceCase {
    std::string name;
    SourceType sourceType;
    std::string sourceText;
    std::optional<std::string> rewrite;
    Strings labels;
};

void PrintTo(const ProvenanceCase& provenanceCase, std::ostream* out) { *out << provenanceCase.name; }

class LibraryDetailProvenance : public ::testing::TestWithParam<ProvenanceCase> {};

// Compares labels only; the blocks' contents are checked in a test of their own.
TEST_P(LibraryDetailProvenance, ShowsTheRewriteOfAWritingCardAndTheSourceWhenTheyHaveText) {
    const ProvenanceCase& provenanceCase = GetParam();
    ScenarioCard card = libraryCard("phrase", 0, provenanceCase.sourceType);
    card.sourceText = provenanceCase.sourceText;
    if (provenanceCase.rewrite) card.rewrittenText = Text(*provenanceCase.rewrite);
    Strings labels;
    for (const auto& block : LibraryDetailPlan::make(card, {}).provenance) labels.push_back(block.label);
    EXPECT_EQ(labels, provenanceCase.labels);
}

// The rewrite comes before the source and counts only on a writing card. A blank text is treated
// like a missing one, so the last case, a reading card whose source is "\n", yields no block at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cards, LibraryDetailProvenance,
    ::testing::Values(ProvenanceCase{"writing with both", SourceType::writing, "draft", "rewrite", {"Rewrite", "Source"}},
                      ProvenanceCase{"reading ignores a rewrite", SourceType::reading, "text", "rewrite", {"Source"}},
                      ProvenanceCase{"blank rewrite", SourceType::writing, "draft", " \n", {"Source"}},
                      ProvenanceCase{"blank source", SourceType::writing, "  ", "rewrite", {"Rewrite"}},
                      ProvenanceCase{"nothing but the caption", SourceType::reading, "\n", std::nullopt, {}}),
    testing::caseName<ProvenanceCase>);

// Outer white space is dropped from quoted texts, and the page hint "gmail_web" appears in the
// caption as "Gmail Web".
TEST(LibraryDetailPlan, QuotesTheTrimmedTextsAndEndsWithTheSavedCaption) {
    ScenarioCard card = libraryCard("phrase", 0, SourceType::writing);
    card.sourceText = "\n  the draft  \n";
    card.rewrittenText = Text(" the rewrite ");
    card.sourceAppHint = Text("Mail");
    card.sourcePageHint = Text("gmail_web");
    const LibraryDetailPlan plan = LibraryDetailPlan::make(card, {});
    EXPECT_EQ(plan.provenance, (std::vector<LibraryDetailPlan::ProvenanceBlock>{{"Rewrite", {"the rewrite"}},
                                                                                {"Source", {"the draft"}}}));
    // Only the start and the end of the caption are compared, so the test does not depend on how
    // the time between them is written.
    EXPECT_TRUE(plan.savedCaption.starts_with("Saved ")) << plan.savedCaption;
    EXPECT_TRUE(plan.savedCaption.ends_with(" while writing in Gmail Web on Mail.")) << plan.savedCaption;
}

// Follows one card through the three editor states, with a new plan for each: a default editor
// means viewing, a draft means editing, and the saving flag on top of a draft means saving.
TEST(LibraryDetailPlan, TheNotesSectionFollowsViewingEditingAndSaving) {
    ScenarioCard card = libraryCard("phrase");
    card.userNote = Text("  stored note ");
    LibraryDetailPlan::Notes notes = LibraryDetailPlan::make(card, {}).notes;
    EXPECT_EQ(notes.editButton, (LibraryDetailPlan::NoteEditButton{"Edit Notes", "Edit notes", "square.and.pencil"}));
    EXPECT_EQ(notes.noteParagraphs, Strings{"stored note"});
    EXPECT_FALSE(notes.isEditorOpen);

    LibraryNoteEditor editor{.draftNote = "typed"};
    EXPECT_EQ(editor.mode(), LibraryNoteEditor::Mode::editing);
    notes = LibraryDetailPlan::make(card, editor).notes;
    // The edit button disappears while the editor is open, as the editor is already there.
    EXPECT_EQ(notes.editButton, std::nullopt);
    EXPECT_TRUE(notes.isEditorOpen);
    EXPECT_TRUE(notes.areEditorButtonsEnabled);

    editor.isSavingNote = true;
    EXPECT_EQ(editor.mode(), LibraryNoteEditor::Mode::saving);
    notes = LibraryDetailPlan::make(card, editor).notes;
    EXPECT_TRUE(notes.isEditorOpen);
    // The editor stays open during the save but its buttons are off, so a second click cannot
    // start another action meanwhile.
    EXPECT_FALSE(notes.areEditorButtonsEnabled);
}

// A note of three spaces is treated as no note: the button offers to add one, and no paragraph is
// shown.
TEST(LibraryDetailPlan, ABlankNoteOffersAddNotesAndShowsNoNotesYet) {
    ScenarioCard card = libraryCard("phrase");
    card.userNote = Text("   ");
    const LibraryDetailPlan::Notes notes = LibraryDetailPlan::make(card, {}).notes;
    EXPECT_EQ(notes.editButton, (LibraryDetailPlan::NoteEditButton{"Add Notes", "Add notes", "square.and.pencil"}));
    EXPECT_TRUE(notes.noteParagraphs.empty());
}

}  // namespace
}  // namespace mirvel
