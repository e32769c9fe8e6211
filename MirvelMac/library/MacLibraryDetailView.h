#pragma once

// moc cannot read the C++20 library headers that the card records bring in.
#ifndef Q_MOC_RUN
#include "library/LibraryDetailPlan.h"
#include "library/LibraryNoteEditor.h"
#include "model/ScenarioCard.h"

#include <QCoro/QCoroTask>
#endif

#include <QScrollArea>

#include <functional>
#include <optional>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace mirvel {

class AssistPanelParagraphText;
class PanelIconButton;
class PanelLabel;
class RoundedCard;

// One saved card in full in the Library's detail column: headline, meaning, usage, tone,
// examples, the user's note with its inline editor, and where the card came from. The note is
// the only thing it changes, and only through the save action it is given. Shows one card for
// its whole life: the workspace replaces the view when another card is selected.
class MacLibraryDetailView final : public QScrollArea {
    Q_OBJECT

public:
    // Stores a note text for the shown card; true when it was stored.
    using SaveUserNote = std::function<QCoro::Task<bool>(std::string note)>;

    MacLibraryDetailView(ScenarioCard card, SaveUserNote saveUserNote, QWidget* parent = nullptr);

    const ScenarioCard& card() const { return card_; }
    // A new value of the same card, such as after its note was saved or a reload: the editor and
    // what the user typed in it stay.
    void setCard(ScenarioCard card);

    const LibraryNoteEditor& noteEditor() const { return noteEditor_; }
    LibraryDetailPlan plan() const { return LibraryDetailPlan::make(card_, noteEditor_); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildNotesSection();
    void fitNoteFieldToText();
    void render();
    void rebuildCardTexts(const LibraryDetailPlan& plan);
    void renderNotes(const LibraryDetailPlan::Notes& notes);
    void setEditingNote(bool isEditing);
    void saveNote();
    void finishSave(bool stored);

    ScenarioCard card_;
    SaveUserNote saveUserNote_;
    LibraryNoteEditor noteEditor_;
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
