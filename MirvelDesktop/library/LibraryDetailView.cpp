/*
 * Draws one card as a scrolling column of texts and lets the user edit its note. noteEditor()
 * joins the model's draft with the view's saving flag, and render() compares the resulting plan
 * with the one last shown: the card's texts are rebuilt only when they changed, while the notes
 * section is updated in place. Typing goes the other way: the field writes into the model's draft,
 * and the model's signal comes back to showDraft() and render(). The draft lives in the model, so
 * it outlasts this view.
 */
#include "library/LibraryDetailView.h"

#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelColors.h"
#include "kit/PanelHeadlineText.h"
#include "kit/PanelIconButton.h"
#include "kit/PanelLabel.h"
#include "kit/PanelVisibility.h"
#include "kit/RoundedCard.h"
#include "library/LibraryBrowserModel.h"
#include "library/LibraryQuoteBar.h"
#include "library/LibraryStyle.h"
#include "runtime/MainTask.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace mirvel {
namespace {

// The width of the text itself. The constructor adds the side padding, which makes the content
// widget at most 620 + 44 + 44 = 708 wide.
constexpr int columnMaximumWidth = 620;
constexpr QMargins columnPadding(44, 40, 44, 40);
constexpr int sectionSpacing = 30;
constexpr int paragraphSpacing = 10;
constexpr int noteFieldMinimumHeight = 86;
constexpr int noteFieldMaximumHeight = 320;
// The kit tints with the primary text colour; the note's fills are shades of the secondary
// colour, which is the primary one at about 60 %.
constexpr qreal secondaryShare = 0.6;

// Puts back the blank lines at which detailParagraphs split the text; no paragraphs give an empty
// string.
QString joinedParagraphs(const std::vector<std::string>& paragraphs) {
    QStringList texts;
    for (const std::string& paragraph : paragraphs) texts << QString::fromStdString(paragraph);
    return texts.join(QStringLiteral("\n\n"));
}

// Installs the layout on the owner, which must not have one yet. Margins start at zero, and
// callers that want some set them afterwards.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

AssistPanelParagraphText* paragraphText(const std::vector<std::string>& paragraphs, const PanelTextStyle& style,
                                        PanelForeground foreground, QWidget* parent) {
    return new AssistPanelParagraphText(joinedParagraphs(paragraphs), style, foreground, paragraphSpacing, parent);
}

// The bullet of an example: a small round dot level with the first line.
class ExampleBullet final : public QWidget {
public:
    explicit ExampleBullet(QWidget* parent) : QWidget(parent) {
        setFixedWidth(14);
        // The width is fixed, but the height is left to the row, so the bullet can stand beside an
        // example of several lines.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(libraryStyle::secondaryTint(palette(), 0.75));
        // A dot 5 across in a width of 14 starts at (14 - 5) / 2 = 4.5. Its top is fixed at 8 and
        // does not depend on the height, so a longer example does not pull it down.
        painter.drawEllipse(QRectF((width() - 5) / 2.0, 8, 5, 5));
    }
};

QWidget* textSection(const LibraryDetailPlan::TextSection& section, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* layout = column(widget, 14);
    layout->addWidget(selectablePanelLabel(QString::fromStdString(section.title), libraryStyle::sectionTitleFont(),
                                           PanelForeground::secondary, widget));
    layout->addWidget(paragraphText(section.paragraphs, libraryStyle::bodyStyle(), PanelForeground::primary, widget));
    return widget;
}

QWidget* examplesSection(const std::vector<std::vector<std::string>>& examples, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* layout = column(widget, 14);
    layout->addWidget(
        selectablePanelLabel("Examples", libraryStyle::sectionTitleFont(), PanelForeground::secondary, widget));
    auto* rows = new QWidget(widget);
    auto* rowsLayout = column(rows, 12);
    for (const auto& example : examples) {
        auto* row = new QWidget(rows);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        rowLayout->addWidget(new ExampleBullet(row));
        // The stretch of 1 gives the text all the width that the bullet leaves.
        rowLayout->addWidget(paragraphText(example, libraryStyle::bodyStyle(), PanelForeground::primary, row), 1);
        rowsLayout->addWidget(row);
    }
    layout->addWidget(rows);
    return widget;
}

QWidget* provenanceBlock(const LibraryDetailPlan::ProvenanceBlock& block, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* layout = column(widget, 8);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(selectablePanelLabel(QString::fromStdString(block.label), libraryStyle::blockLabelFont(),
                                           PanelForeground::secondary, widget));
    auto* quote = new QWidget(widget);
    auto* quoteLayout = new QHBoxLayout(quote);
    quoteLayout->setContentsMargins(2, 0, 0, 0);
    quoteLayout->setSpacing(14);
    // The bar takes a function of the palette and not a finished colour, so the tint is worked out
    // from the palette it is called with.
    quoteLayout->addWidget(new LibraryQuoteBar([](const QPalette& palette) { return panelColors::primary(palette, 0.22); }, quote));
    quoteLayout->addWidget(paragraphText(block.paragraphs, libraryStyle::quotedStyle(), PanelForeground::secondary, quote), 1);
    layout->addWidget(quote);
    return widget;
}

QWidget* provenanceSection(const LibraryDetailPlan& plan, QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* layout = column(widget, 16);
    layout->addWidget(
        selectablePanelLabel("Provenance", libraryStyle::sectionTitleFont(), PanelForeground::secondary, widget));
    // A card may have no blocks at all; the title and the saved caption are shown even then.
    for (const auto& block : plan.provenance) layout->addWidget(provenanceBlock(block, widget));
    auto* caption = selectablePanelLabel(QString::fromStdString(plan.savedCaption), libraryStyle::captionFont(),
                                         PanelForeground::secondary, widget);
    libraryStyle::useTertiaryForeground(*caption);
    caption->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(caption);
    return widget;
}

}  // namespace

LibraryDetailView::LibraryDetailView(ScenarioCard card, LibraryBrowserModel& model, QWidget* parent)
    : QScrollArea(parent), card_(std::move(card)), model_(&model) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // A column at most 620 wide, centred in a wide detail column and starting at the top.
    auto* page = new QWidget(this);
    page->setBackgroundRole(QPalette::Base);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The content has a stretch of 100 against 1 on each side, so it takes nearly all the width
    // until it reaches its maximum. In a page 1000 wide it stops at 708, and the two sides share
    // the rest, 146 each.
    pageLayout->addStretch(1);
    auto* content = new QWidget(page);
    content->setMaximumWidth(columnMaximumWidth + columnPadding.left() + columnPadding.right());
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column_ = column(content, sectionSpacing);
    column_->setContentsMargins(columnPadding);
    // Empty placeholders that hold the places above and below the notes. The first render() swaps
    // them for real sections, so that rebuildCardTexts has a widget to replace from the start.
    cardTexts_ = new QWidget(content);
    provenance_ = new QWidget(content);
    column_->addWidget(cardTexts_);
    column_->addWidget(buildNotesSection());
    column_->addWidget(provenance_);
    column_->addStretch(1);
    pageLayout->addWidget(content, 100);
    pageLayout->addStretch(1);
    // The scroll area needs the page's layout to be in place before it takes the page over.
    setWidget(page);
    // An editor may already be open for this card from an earlier view, so the draft is loaded
    // into the field before the first render. Both calls need the widgets that buildNotesSection
    // made.
    showDraft();
    render();
    // The signal does not say which card's draft changed. Both slots read this card's draft again,
    // and do little when it is the same.
    connect(&model, &LibraryBrowserModel::noteDraftsChanged, this, [this] {
        showDraft();
        render();
    });
}

// Refreshes what is drawn from the card. The note field is left alone, since its text comes from
// the draft through showDraft().
void LibraryDetailView::setCard(ScenarioCard card) {
    card_ = std::move(card);
    render();
}

// Made afresh on each call, so the view keeps no second copy of the draft that could drift from
// the model's. No draft means that the editor is closed.
LibraryNoteEditor LibraryDetailView::noteEditor() const {
    return {model_ ? model_->noteDraft(card_.id) : std::nullopt, isSavingNote_};
}

// Builds both faces of the section, the note as read and the editor, once for the life of the
// view; renderNotes then chooses which is present. The field therefore keeps its cursor and undo
// history while the rest is redrawn.
QWidget* LibraryDetailView::buildNotesSection() {
    auto* section = new QWidget(this);
    auto* layout = column(section, 12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        selectablePanelLabel("Notes", libraryStyle::sectionTitleFont(), PanelForeground::secondary, section));
    header->addStretch(1);
    editButton_ = new PanelIconButton(QStringLiteral("square.and.pencil"), QString(), [this] { setEditingNote(true); }, section);
    header->addWidget(editButton_);
    layout->addLayout(header);

    // The share converts the tint: 0.07 of the secondary colour becomes 0.07 × 0.6 = 0.042 of the
    // primary one.
    noteBox_ = new RoundedCard({8, QMargins(12, 10, 12, 10), 0.07 * secondaryShare, 0}, section);
    auto* quote = new QWidget(noteBox_);
    auto* quoteLayout = new QHBoxLayout(quote);
    quoteLayout->setContentsMargins(0, 0, 0, 0);
    quoteLayout->setSpacing(12);
    quoteLayout->addWidget(new LibraryQuoteBar([](const QPalette& palette) { return libraryStyle::secondaryTint(palette, 0.28); }, quote));
    auto* noteColumn = new QWidget(quote);
    auto* noteColumnLayout = column(noteColumn, 0);
    // Starts empty; renderNotes supplies the text.
    noteText_ = paragraphText({}, libraryStyle::bodyStyle(), PanelForeground::primary, noteColumn);
    noNotesYet_ = new PanelLabel(QStringLiteral("No notes yet."), libraryStyle::bodyStyle().font, PanelForeground::secondary, noteColumn);
    libraryStyle::useTertiaryForeground(*noNotesYet_);
    noteColumnLayout->addWidget(noteText_);
    noteColumnLayout->addWidget(noNotesYet_);
    quoteLayout->addWidget(noteColumn, 1);
    noteBox_->content()->addWidget(quote);
    layout->addWidget(noteBox_);

    editorBox_ = new RoundedCard({8, QMargins(12, 12, 12, 12), 0.07 * secondaryShare, 0.14 * secondaryShare}, section);
    editorBox_->content()->setSpacing(12);
    auto* fieldCard = new RoundedCard({8, QMargins(8, 8, 8, 8), 0.08 * secondaryShare, 0}, editorBox_);
    noteField_ = new QPlainTextEdit(fieldCard);
    noteField_->setObjectName(QStringLiteral("noteEditor"));
    noteField_->setAccessibleName(QStringLiteral("Notes"));
    noteField_->setFrameShape(QFrame::NoFrame);
    noteField_->setFont(libraryStyle::bodyStyle().font);
    noteField_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Comes after the font is set, because the height is reckoned from its line spacing. The
    // connection below repeats it after each change of the text.
    fitNoteFieldToText();
    connect(noteField_->document(), &QTextDocument::contentsChanged, this, &LibraryDetailView::fitNoteFieldToText);
    noteField_->viewport()->setAutoFillBackground(false);
    // The field's own base colour is made transparent so that the tint of the card around it shows
    // through.
    QPalette transparent = noteField_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    noteField_->setPalette(transparent);
    connect(noteField_, &QPlainTextEdit::textChanged, this, [this] {
        // Without the editing check, a change of the field while the editor is closed would open a
        // draft, since setNoteDraft creates a missing one. Text that showDraft() has just put in
        // comes back here too; when it equals the draft, the model sends no signal and the round
        // ends.
        if (model_ && noteEditor().isEditingNote()) model_->setNoteDraft(card_.id, noteField_->toPlainText().toStdString());
    });
    fieldCard->content()->addWidget(noteField_);
    editorBox_->content()->addWidget(fieldCard);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), editorBox_);
    saveButton_ = new QPushButton(QStringLiteral("Save"), editorBox_);
    saveButton_->setDefault(true);
    saveButton_->setToolTip(QStringLiteral("Save (Ctrl+Return)"));
    connect(cancelButton_, &QPushButton::clicked, this, [this] { setEditingNote(false); });
    connect(saveButton_, &QPushButton::clicked, this, &LibraryDetailView::saveNote);
    // Return itself starts a new line in the note; Ctrl+Return is the default action.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Active only while the focus is in the editor box or one of its children. Key_Return is
        // the main key and Key_Enter the one on the keypad, so each needs its own shortcut.
        auto* shortcut = new QShortcut(keys, editorBox_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The shortcut does not pass through the button, so it has to ask for itself whether
            // saving is allowed at the moment.
            if (saveButton_->isEnabled()) saveNote();
        });
    }
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    editorBox_->content()->addLayout(buttons);
    layout->addWidget(editorBox_);
    return section;
}

// The editor grows with the note from its least height and scrolls only past a long one.
void LibraryDetailView::fitNoteFieldToText() {
    // A plain text edit's document layout gives its height in lines, not pixels, and counts
    // wrapped lines, hence the product below.
    const int lines = static_cast<int>(noteField_->document()->documentLayout()->documentSize().height());
    const int contentHeight = lines * noteField_->fontMetrics().lineSpacing() +
                              2 * static_cast<int>(noteField_->document()->documentMargin());
    // With a line spacing of 20 and a margin of 4, 2 lines need 48 and get 86, 10 lines get their
    // 208, and 20 lines need 408, get 320 and scroll.
    noteField_->setFixedHeight(std::clamp(contentHeight, noteFieldMinimumHeight, noteFieldMaximumHeight));
}

// Runs on every change of a draft, so on each keystroke too. Comparing all but the notes with the
// last plan keeps typing from rebuilding the texts above and below the editor.
void LibraryDetailView::render() {
    const LibraryDetailPlan next = plan();
    if (!shownPlan_ || shownPlan_->headline != next.headline || shownPlan_->textSections != next.textSections ||
        shownPlan_->examples != next.examples || shownPlan_->provenance != next.provenance ||
        shownPlan_->savedCaption != next.savedCaption) {
        rebuildCardTexts(next);
    }
    renderNotes(next.notes);
    // Stored last, because the comparison above needs the old plan. Until the first render there
    // is none, which forces the first build.
    shownPlan_ = next;
}

// Builds the new widgets completely before swapping them in, so each section keeps its place in
// the column around the notes.
void LibraryDetailView::rebuildCardTexts(const LibraryDetailPlan& plan) {
    auto* content = cardTexts_->parentWidget();
    auto* texts = new QWidget(content);
    auto* textsLayout = column(texts, sectionSpacing);
    auto* headline =
        new PanelHeadlineText(QString::fromStdString(plan.headline), libraryStyle::headlineFont(), PanelForeground::primary, texts);
    headline->setObjectName(QStringLiteral("headline"));
    textsLayout->addWidget(headline);
    for (const auto& section : plan.textSections) textsLayout->addWidget(textSection(section, texts));
    if (plan.examples) textsLayout->addWidget(examplesSection(*plan.examples, texts));
    // replaceWidget hands back the old layout item, which the caller must delete; the old widget
    // is not part of it and is deleted separately.
    delete column_->replaceWidget(cardTexts_, texts);
    delete cardTexts_;
    cardTexts_ = texts;

    QWidget* provenance = provenanceSection(plan, content);
    delete column_->replaceWidget(provenance_, provenance);
    delete provenance_;
    provenance_ = provenance;
}

// Changes only properties of existing widgets. Replacing the field here would lose the focus in
// the middle of typing.
void LibraryDetailView::renderNotes(const LibraryDetailPlan::Notes& notes) {
    setPresent(*editButton_, notes.editButton.has_value());
    // While the editor is open the plan has no button, so the old title and symbol stay on the
    // hidden one until the editor closes.
    if (notes.editButton) {
        editButton_->setSymbol(QString::fromStdString(notes.editButton->symbol), QString::fromStdString(notes.editButton->tooltip));
        editButton_->setText(QString::fromStdString(notes.editButton->title));
    }
    setPresent(*noteBox_, !notes.isEditorOpen);
    noteText_->showText(joinedParagraphs(notes.noteParagraphs));
    setPresent(*noNotesYet_, notes.noteParagraphs.empty());
    setPresent(*editorBox_, notes.isEditorOpen);
    cancelButton_->setEnabled(notes.areEditorButtonsEnabled);
    saveButton_->setEnabled(notes.areEditorButtonsEnabled);
}

void LibraryDetailView::showDraft() {
    const std::optional<std::string> draft = noteEditor().draftNote;
    // A closed editor leaves the old text in the field, out of sight; opening a draft brings the
    // right text in.
    if (!draft) return;
    const QString text = QString::fromStdString(*draft);
    // While the user types, the draft already equals the field. Setting the text again would throw
    // away the undo history and move the cursor to the end after each keystroke in the middle of
    // the note.
    if (noteField_->toPlainText() == text) return;
    noteField_->setPlainText(text);
    noteField_->moveCursor(QTextCursor::End);
}

void LibraryDetailView::setEditingNote(bool isEditing) {
    if (!model_) return;
    if (isEditing) {
        // Opening the draft emits the model's signal, and its slot fills the field and shows the
        // editor before this call returns. Only then can the field take the focus.
        model_->openNoteDraft(card_.id);
        // Needed even though showDraft() moves the cursor, because that returns early when the
        // field already held the same text.
        noteField_->moveCursor(QTextCursor::End);
        noteField_->setFocus();
    } else {
        // Cancelling only discards the draft; the signal that follows closes the editor, and the
        // stored note appears again.
        model_->discardNoteDraft(card_.id);
    }
}

void LibraryDetailView::saveNote() {
    const LibraryNoteEditor editor = noteEditor();
    // Nothing to do while a save is running or when no editor is open.
    if (editor.isSavingNote || !editor.draftNote) return;
    // Set and rendered before the task starts, so Save and Cancel are already disabled when it
    // runs.
    isSavingNote_ = true;
    render();
    // The save finishes for its card even when this view, or the whole window, is gone by then.
    MainTask::start([view = QPointer(this), model = model_, note = *editor.draftNote,
                     cardID = card_.id](CancellationFlag) -> QCoro::Task<void> {
        // The result is not needed here. A failed save keeps the draft, so the editor stays open
        // with the text; a successful one discards it, which closes the editor.
        if (model) co_await model->saveUserNote(note, cardID);
        // The view may have been destroyed by now; the guarded pointer is then null and only the
        // redraw is skipped.
        if (view) view->finishSave();
    });
}

// Runs after success and failure alike, so the buttons are enabled again for another try.
void LibraryDetailView::finishSave() {
    isSavingNote_ = false;
    render();
}

}  // namespace mirvel
