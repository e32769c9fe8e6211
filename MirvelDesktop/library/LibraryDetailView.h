#pragma once

// moc cannot read the C++20 library headers that the card records bring in.
#ifndef Q_MOC_RUN
#include "library/LibraryDetailPlan.h"
#include "library/LibraryNoteEditor.h"
#include "model/ScenarioCard.h"
#endif

#include <QPointer>
#include <QScrollArea>

#include <optional>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace mirvel {

class AssistPanelParagraphText;
class LibraryBrowserModel;
class PanelIconButton;
class PanelLabel;
class RoundedCard;

// One saved card in full in the Library's detail column: headline, meaning, usage, tone,
// examples, the user's note with its inline editor, and where the card came from. The note is
// the only thing it changes, and only through the library model, which also keeps what is
// typed in the editor: a view made again for the card (after another was selected) opens on the
// same draft. Shows one card for its whole life: the workspace replaces the view when another
// card is selected.
class LibraryDetailView final : public QScrollArea {
    Q_OBJECT

public:
    LibraryDetailView(ScenarioCard card, LibraryBrowserModel& model, QWidget* parent = nullptr);

    const ScenarioCard& card() const { return card_; }
    // A new value of the same card, such as after its note was saved or a reload: the editor and
    // what the user typed in it stay.
    void setCard(ScenarioCard card);

    LibraryNoteEditor noteEditor() const;
    LibraryDetailPlan plan() const { return LibraryDetailPlan::make(card_, noteEditor()); }

private:
    QWidget* buildNotesSection();
    void fitNoteFieldToText();
    void render();
    void rebuildCardTexts(const LibraryDetailPlan& plan);
    void renderNotes(const LibraryDetailPlan::Notes& notes);
    // Shows the model's draft in the editor when it differs from what the editor holds.
    void showDraft();
    void setEditingNote(bool isEditing);
    void saveNote();
    void finishSave();

    ScenarioCard card_;
    QPointer<LibraryBrowserModel> model_;
    bool isSavingNote_ = false;
    std::optional<LibraryDetailPlan> shownPlan_;

    QVBoxLayout* column_ = nullptr;
    QWidget* cardTexts_ = nullptr;
    QWidget* provenance_ = nullptr;
    PanelIconButton* editButton_ = nullptr;
    RoundedCard* noteBox_ = nullptr;
    AssistPanelParagraphText* noteText_ = nullptr;
    PanelLabel* noNotesYet_ = nullptr;
    RoundedCard* editorBox_ = nullptr;
    QPlainTextEdit* noteField_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace mirvel
