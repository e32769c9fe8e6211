// The Library's views, built offscreen and driven through their widgets.
#include "library/LibraryBrowserModel.h"
#include "library/LibraryDetailView.h"
#include "library/LibraryPlaceholderView.h"
#include "library/LibraryRootView.h"
#include "library/LibrarySidebarView.h"
#include "library/LibraryWindow.h"
#include "library/LibraryWorkspaceController.h"
#include "library/LibraryWorkspaceView.h"
#include "LibraryTestSupport.h"

#include "environment/CardChangeNotifier.h"
#include "environment/LibraryWindowIdentifier.h"
#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelHeadlineText.h"
#include "kit/PanelIconButton.h"
#include "kit/PanelLabel.h"
#include "kit/UnnamedControls.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using testing::libraryCard;
using Operation = testing::ScriptedCardStore::Operation;

// Base of the fixtures below and the home of their helpers. Two of those fixtures carry the names
// of the widgets they test, and inside this unnamed namespace the plain name finds the fixture, so
// the tests write mirvel::LibraryWorkspaceView and mirvel::LibraryRootView when they mean the
// widget.
class LibraryView : public ::testing::Test {
protected:
    // Handles events an earlier test left queued before this test builds its own widgets.
    void SetUp() override { QCoreApplication::processEvents(); }

    // What a view shows once the queued drawing has run.
    static void settle() {
        // Handling one event can queue another, which one pass may leave for the next, so three
        // passes follow short chains to their end. None of them waits: a timer that is not due yet
        // does not fire here, and a test that depends on one needs an event loop.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }

    // The message of an alert as the user reads it.
    static QString shownText(const QMessageBox& box) {
        // Decides between rich and plain text by the same guess as Qt's automatic text format.
        // Markup that came unescaped from a card would be interpreted here and vanish from the
        // result, so comparing with the raw headline proves that the user sees it as written.
        QTextDocument shown;
        if (Qt::mightBeRichText(box.informativeText())) {
            shown.setHtml(box.informativeText());
        } else {
            shown.setPlainText(box.informativeText());
        }
        return shown.toPlainText();
    }

    // Matches the whole label, so a button with a mnemonic ampersand in its text is not found by
    // the bare title. FAIL leaves this helper but not the calling test, which goes on with nothing
    // clicked and fails again on its later checks.
    static void clickButton(QMessageBox& box, const QString& title) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == title) return button->click();
        }
        FAIL() << "no button " << title.toStdString();
    }

    // Gathers the texts of one widget type that would show if the root were shown. isVisibleTo
    // leaves out children hidden inside the root, which is how a test can tell that a label has
    // given way to something else.
    template <typename Widget>
    static QStringList texts(const QWidget& root) {
        QStringList result;
        for (const Widget* widget : root.findChildren<Widget*>()) {
            if (widget->isVisibleTo(&root)) result << widget->text();
        }
        return result;
    }
};

// A detail view over a library model whose store saves or fails as the test says.
struct DetailHarness {
    // The members are built in the order they are declared below, each from the ones before it,
    // and destroyed in reverse, so the view goes before the model it uses. The one store fills
    // both roles the model asks for.
    explicit DetailHarness(ScenarioCard shown)
        : card(std::move(shown)), store(std::make_shared<testing::ScriptedCardStore>(std::vector{card})), model(store, store),
          view(card, model) {
        // The view already has its card. The reload reads the store's copy into the model, so both
        // start from the same card.
        testing::finished(model.reload());
        view.resize(900, 700);
        view.show();
    }

    // Takes the first PanelIconButton found under the view without checking a name, so another
    // button of that type placed earlier in the detail view would be clicked instead.
    PanelIconButton& editButton() { return *view.findChild<PanelIconButton*>(); }
    QPlainTextEdit& field() { return *view.findChild<QPlainTextEdit*>("noteEditor"); }
    // Returns a reference, so a missing title throws, and Google Test reports the exception as a
    // failure of the running test. Hidden buttons match too.
    QPushButton& button(const QString& title) {
        for (QPushButton* button : view.findChildren<QPushButton*>()) {
            if (button->text() == title) return *button;
        }
        throw std::logic_error("no such button");
    }
    bool isEditorShown() { return field().isVisibleTo(&view); }
    // Counts attempts, not successes: a save that the store was told to fail is in the journal as
    // well, so one failure followed by one success gives 2.
    long noteSaves() { return std::count_if(store->journal().begin(), store->journal().end(), [](const std::string& entry) {
        return entry.starts_with("updateNote");
    }); }

    ScenarioCard card;
    std::shared_ptr<testing::ScriptedCardStore> store;
    LibraryBrowserModel model;
    LibraryDetailView view;
};

TEST_F(LibraryView, DetailShowsTheCardAndSavesANoteWrittenInline) {
    ScenarioCard card = libraryCard("break the ice", 0, SourceType::writing);
    card.examples = {"She broke the ice with a joke."};
    card.rewrittenText = Text("a rewrite");
    DetailHarness detail(card);
    settle();

    EXPECT_EQ(detail.view.findChild<PanelHeadlineText*>("headline")->text(), "break the ice");
    const QStringList labels = texts<QLabel>(detail.view);
    for (const char* title : {"Meaning", "When You'd Use It", "Tone", "Examples", "Notes", "Provenance", "Rewrite",
                              "Source", "No notes yet."}) {
        EXPECT_TRUE(labels.contains(title)) << title;
    }
    // The button shows a symbol, so its tooltip and its accessible name are what say whether a
    // note would be added or edited. Both must follow the stored note.
    EXPECT_EQ(detail.editButton().toolTip(), "Add notes");
    EXPECT_EQ(detail.editButton().accessibleName(), "Add notes");
    EXPECT_FALSE(detail.isEditorShown());

    detail.editButton().click();
    EXPECT_TRUE(detail.isEditorShown());
    EXPECT_FALSE(detail.editButton().isVisibleTo(&detail.view));
    // The spaces around the text tell two rules apart: the editor keeps them as typed after the
    // failed save, and the store receives the note without them.
    QTest::keyClicks(&detail.field(), "  first thought ");
    detail.store->fail(Operation::updateNote);
    detail.button("Save").click();
    settle();
    EXPECT_EQ(detail.noteSaves(), 1);
    EXPECT_TRUE(detail.isEditorShown());  // a failed save keeps the editor and the text
    EXPECT_EQ(detail.field().toPlainText(), "  first thought ");
    // Save has to be usable again after the failure, or the kept text could not be sent a second
    // time.
    EXPECT_TRUE(detail.button("Save").isEnabled());

    detail.store->succeed(Operation::updateNote);
    // Control+Return in the field goes the same way as the Save button, this time with the store
    // working again.
    QTest::keyClick(&detail.field(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(detail.noteSaves(), 2);
    EXPECT_EQ(detail.store->card(card.id)->userNote, Text("first thought"));
    EXPECT_FALSE(detail.isEditorShown());

    // The model hands the stored card back: the note shows trimmed and the button says Edit.
    detail.view.setCard(*detail.store->card(card.id));
    EXPECT_EQ(detail.editButton().toolTip(), "Edit notes");
    EXPECT_EQ(detail.view.findChildren<AssistPanelParagraphText*>().size(), 7u);
    EXPECT_FALSE(texts<QLabel>(detail.view).contains("No notes yet."));
}

TEST_F(LibraryView, DetailShowsAHeadlineOfOneLongTokenWithinItsColumn) {
    // 5 letters repeated 20,000 times make 100,000 characters with no space, so wrapping between
    // words finds no place to break and the headline must break inside the token.
    DetailHarness detail(libraryCard(QString("token").repeated(20'000).toStdString()));
    settle();
    const auto* headline = detail.view.findChild<PanelHeadlineText*>("headline");
    // idealWidth is the width the laid-out text really takes, so a line sticking out of the
    // visible area would show up here even though the widget itself kept its size.
    EXPECT_LE(headline->document()->idealWidth(), headline->viewport()->width());
    // The view is 900 wide, so this limit comes from the text column and not from the window.
    EXPECT_LE(headline->width(), 620);
    // Content no wider than the viewport means the page has nothing to scroll sideways to.
    EXPECT_LE(detail.view.widget()->width(), detail.view.viewport()->width());
}

TEST_F(LibraryView, DetailCancelDropsTheDraftAndANoteFromElsewhereNeverReplacesIt) {
    ScenarioCard card = libraryCard("phrase");
    card.userNote = Text("stored");
    DetailHarness detail(card);
    detail.editButton().click();
    EXPECT_EQ(detail.field().toPlainText(), "stored");
    detail.field().setPlainText("typing something new");

    // Writes to the cards behind the store, past the model, as another window would. It does not
    // count as a save by this view, which is why noteSaves is still 0 after Cancel.
    detail.store->cards().updateUserNote(Text("saved in another window"), card.id);
    testing::finished(detail.model.reload());
    detail.view.setCard(detail.model.cards().front());
    EXPECT_EQ(detail.field().toPlainText(), "typing something new");
    // The draft is held by the model under the card's id, not just in the text field, so it can
    // outlive the widget that shows it.
    EXPECT_EQ(detail.model.noteDraft(card.id), "typing something new");

    detail.button("Cancel").click();
    EXPECT_FALSE(detail.isEditorShown());
    EXPECT_EQ(detail.noteSaves(), 0);
    // Cancel removes the draft altogether. An empty string would mean a draft that was emptied,
    // which is a different state.
    EXPECT_EQ(detail.model.noteDraft(card.id), std::nullopt);
    detail.editButton().click();
    // With the draft gone, the editor starts from the note now stored, neither from the typed text
    // nor from the "stored" it first opened with.
    EXPECT_EQ(detail.field().toPlainText(), "saved in another window");
}

// A workspace over three cards, shown and settled before each test body runs. The second argument
// of libraryCard sets the place in the list, lower numbers first, so rows 0, 1 and 2 are first,
// second and third.
class LibraryWorkspaceView : public LibraryView {
protected:
    LibraryWorkspaceView()
        : first(libraryCard("first phrase", 1)), second(libraryCard("second phrase", 2)), third(libraryCard("<b>third</b>", 3)),
          store(std::make_shared<testing::ScriptedCardStore>(std::vector{first, second, third})),
          model(store, store),
          view(model, [this] { ++assistOpenings; }, false, [this] { ++pinToggles; }) {
        view.resize(1120, 760);
        view.show();
        settle();
    }

    QListView& list() { return view.sidebar().list(); }
    // The row is counted in the list as it is filtered at that moment. Settling afterwards lets
    // the detail side follow, and since that can replace the detail view, a pointer taken earlier
    // may no longer be the one on show.
    void select(int row) {
        list().selectionModel()->select(list().model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        settle();
    }
    // Looked up afresh on each call because picking another card can bring another detail view.
    // Needs a card on show: detailView() is null when none is selected.
    QPlainTextEdit& noteField() { return *view.detailView()->findChild<QPlainTextEdit*>("noteEditor"); }
    // Opens the shown card's note editor and types into it.
    void writeNote(const QString& text) {
        view.detailView()->findChild<PanelIconButton*>()->click();
        QTest::keyClicks(&noteField(), text);
    }

    ScenarioCard first, second, third;
    std::shared_ptr<testing::ScriptedCardStore> store;
    LibraryBrowserModel model;
    mirvel::LibraryWorkspaceView view;
    int assistOpenings = 0;
    int pinToggles = 0;
};

TEST_F(LibraryWorkspaceView, ListsTheCardsAndFiltersAsTheUserTypes) {
    ASSERT_TRUE(view.sidebar().isShowingList());
    EXPECT_EQ(list().model()->rowCount(), 3);
    EXPECT_EQ(list().model()->index(0, 0).data().toString(), "first phrase");
    // Nothing has been picked yet: loading selects the first row by itself.
    EXPECT_EQ(view.detailView()->card().id, first.id);

    QTest::keyClicks(&view.sidebar().searchField(), "second");
    settle();
    EXPECT_EQ(model.searchText(), "second");
    EXPECT_EQ(list().model()->rowCount(), 1);
    // The filter hid the selected card, so the selection moved on to the match that is left.
    EXPECT_EQ(view.detailView()->card().id, second.id);

    // These keys are added to what is already in the field, which makes the search "second
    // nowhere".
    QTest::keyClicks(&view.sidebar().searchField(), " nowhere");
    settle();
    EXPECT_FALSE(view.sidebar().isShowingList());
    EXPECT_EQ(view.sidebar().placeholder().title(), "No Results");
    EXPECT_EQ(view.sidebar().placeholder().description(), "No cards match \"second nowhere\".");
    // With no row left there is no selection, so the detail view goes away and Delete has nothing
    // to act on.
    EXPECT_EQ(view.detailView(), nullptr);
    EXPECT_EQ(view.detailPlaceholder().title(), "No Card Selected");
    EXPECT_FALSE(view.deleteAction().isEnabled());
}

TEST_F(LibraryWorkspaceView, PickingARowShowsItsCardAndComingBackFindsTheNoteAsTyped) {
    select(1);
    EXPECT_EQ(model.selectedCardID(), second.id);
    // Kept in order to compare addresses after the reload: the same pointer means the view was
    // updated in place and not rebuilt around the draft.
    LibraryDetailView* detail = view.detailView();
    ASSERT_EQ(detail->card().id, second.id);
    writeNote("a draft");

    // A reload from elsewhere keeps the same card's view and the draft in it.
    store->cards().updateUserNote(Text("changed elsewhere"), second.id);
    // The notifier makes the model reload. The stored note has changed by then, and the draft must
    // win over it.
    CardChangeNotifier::shared().post(second.id);
    settle();
    ASSERT_EQ(view.detailView(), detail);
    EXPECT_EQ(noteField().toPlainText(), "a draft");

    select(0);
    ASSERT_NE(view.detailView(), nullptr);
    EXPECT_EQ(view.detailView()->card().id, first.id);
    // The open editor belongs to the card it was opened for, so a card without a draft shows with
    // its editor closed.
    EXPECT_FALSE(view.detailView()->noteEditor().isEditingNote());

    select(1);
    // Coming back finds the draft in the model, and the editor opens on it without a click.
    EXPECT_TRUE(view.detailView()->noteEditor().isEditingNote());
    EXPECT_TRUE(noteField().isVisibleTo(view.detailView()));
    EXPECT_EQ(noteField().toPlainText(), "a draft");
}

TEST_F(LibraryWorkspaceView, ANoteComesBackWithItsCardAfterASearchHidItAndWasCleared) {
    select(1);
    writeNote("half-written thought");
    // Hides the card being written about, which moves the selection to the one match and takes the
    // editor off the screen.
    QTest::keyClicks(&view.sidebar().searchField(), "first");
    settle();
    ASSERT_EQ(view.detailView()->card().id, first.id);
    view.sidebar().searchField().selectAll();
    QTest::keyClick(&view.sidebar().searchField(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(model.searchText(), "");

    // The search had moved the selection to the first card, so the row is picked again here
    // instead of counting on the selection to return.
    select(1);
    EXPECT_EQ(noteField().toPlainText(), "half-written thought");
}

TEST_F(LibraryWorkspaceView, DeletingAnotherCardKeepsTheSelectedCardItsViewAndItsNote) {
    select(0);
    LibraryDetailView* detail = view.detailView();
    writeNote("keep me");

    view.controller().requestDeletion(second);  // the next row's context menu
    settle();
    clickButton(*view.deletionConfirmation(), "Delete");
    settle();
    EXPECT_FALSE(store->card(second.id).has_value());
    EXPECT_EQ(model.selectedCardID(), first.id);
    // The view must be the very same object. A new one could show the same text and still lose the
    // cursor and the focus.
    EXPECT_EQ(view.detailView(), detail);
    EXPECT_EQ(noteField().toPlainText(), "keep me");
    EXPECT_EQ(list().selectionModel()->selectedRows().front().row(), 0);
}

TEST_F(LibraryWorkspaceView, CtrlClickOnTheSelectedRowLeavesNoCardSelectedAnywhere) {
    select(1);
    // Clicking does not move any rows, so this rectangle still fits the row for the second click
    // below.
    const QRect row = list().visualRect(list().model()->index(1, 0));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    settle();
    EXPECT_TRUE(list().selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(model.selectedCardID(), std::nullopt);
    EXPECT_EQ(view.detailView(), nullptr);
    EXPECT_EQ(view.detailPlaceholder().title(), "Select a Card");
    EXPECT_FALSE(view.deleteAction().isEnabled());

    // A disabled action ignores trigger(), and the Delete key in the list must be just as quiet
    // when no card is selected. Both are tried before the check that nothing was asked.
    view.deleteAction().trigger();
    list().setFocus();
    QTest::keyClick(list().viewport(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(view.deletionConfirmation(), nullptr);

    // Control+click toggles the row, so the same click that cleared the selection now brings it
    // back.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    settle();
    EXPECT_EQ(model.selectedCardID(), second.id);
    EXPECT_EQ(view.detailView()->card().id, second.id);
}

TEST_F(LibraryWorkspaceView, TheDeleteKeyAsksAboutTheSelectedCardOnlyOutsideTheTextFields) {
    // Keyboard focus follows the active window, and this test turns on which widget has the focus
    // when a key arrives.
    view.activateWindow();
    select(1);
    writeNote("abc");
    // Home puts the cursor before the a, so Delete turns "abc" into "bc". That change shows that
    // the key reached the text and was not taken as a request to delete the card.
    QTest::keyClick(&noteField(), Qt::Key_Home);
    QTest::keyClick(&noteField(), Qt::Key_Delete);  // edits the note
    QTest::keyClick(&noteField(), Qt::Key_Escape);  // neither closes the editor nor drops the note
    settle();
    EXPECT_EQ(view.deletionConfirmation(), nullptr);
    EXPECT_EQ(model.noteDraft(second.id), "bc");
    EXPECT_TRUE(noteField().isVisibleTo(view.detailView()));

    // The same key with the focus in the list is about the card, and now the question appears.
    list().setFocus();
    QTest::keyClick(list().viewport(), Qt::Key_Delete);
    settle();
    ASSERT_NE(view.deletionConfirmation(), nullptr);
    EXPECT_EQ(shownText(*view.deletionConfirmation()), "This removes \"second phrase\" from the Library and review queue.");
    QTest::keyClick(view.deletionConfirmation(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(view.deletionConfirmation(), nullptr);
    EXPECT_TRUE(store->card(second.id).has_value());
}

TEST_F(LibraryWorkspaceView, TheListScrollsToTheSelectionOnlyWhenTheSelectionChanges) {
    // The numbers 10 to 69 put these 60 cards below the three of the fixture and make the list
    // long enough to scroll.
    for (int index = 0; index < 60; ++index) store->cards().save(libraryCard("more " + std::to_string(index), 10 + index));
    view.refreshAction().trigger();
    settle();
    select(0);
    QScrollBar& scroll = *list().verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 0);
    // Stops five steps short of the end, so the place tested is neither the top nor the bottom,
    // where a list could stay put for other reasons.
    scroll.setValue(scroll.maximum() - 5);
    const auto topRow = [&] { return list().indexAt(QPoint(0, 0)).data().toString().toStdString(); };
    const std::string place = topRow();
    // The list must have moved past the fixture's three cards, or finding the same top row later
    // would prove nothing.
    ASSERT_TRUE(place.starts_with("more ")) << place;

    // A card saved from the panel (listed first), a reload, the window hidden and shown again:
    // the list stays where the user scrolled it.
    store->cards().save(libraryCard("saved from the panel"));
    // The id belongs to no card: the post is needed only to cause a reload.
    CardChangeNotifier::shared().post(Uuid::random());
    settle();
    EXPECT_EQ(topRow(), place);
    view.refreshAction().trigger();
    settle();
    view.hide();
    view.show();
    settle();
    EXPECT_EQ(topRow(), place);
    EXPECT_EQ(model.selectedCardID(), first.id);

    // At the top, the list stays at the top, where the next saved card shows.
    scroll.setValue(scroll.minimum());
    store->cards().save(libraryCard("saved again", -1));
    CardChangeNotifier::shared().post(Uuid::random());
    settle();
    EXPECT_EQ(topRow(), "saved again");

    scroll.setValue(scroll.maximum());
    // Selects through the model with the list at its far end. This is the one case here in which
    // the list must scroll by itself, far enough to show the whole row.
    model.setSelectedCardID(second.id);
    settle();
    const QRect selectedRow = list().visualRect(list().selectionModel()->selectedRows().front());
    EXPECT_TRUE(list().viewport()->rect().contains(selectedRow));
}

TEST_F(LibraryWorkspaceView, DeletesAfterConfirmationWithTheHeadlineShownAsWritten) {
    select(2);
    view.deleteAction().trigger();
    settle();
    QMessageBox* confirmation = view.deletionConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), "Delete Card?");
    // The tags of the headline must be readable in the question. Taken as markup they would turn
    // bold and disappear from the text compared here.
    EXPECT_EQ(shownText(*confirmation), "This removes \"<b>third</b>\" from the Library and review queue.");

    confirmation->reject();
    settle();
    EXPECT_EQ(view.deletionConfirmation(), nullptr);
    EXPECT_TRUE(store->card(third.id).has_value());

    view.deleteAction().trigger();
    settle();
    clickButton(*view.deletionConfirmation(), "Delete");
    settle();
    EXPECT_FALSE(store->card(third.id).has_value());
    EXPECT_EQ(list().model()->rowCount(), 2);
    // The deleted card was in the last row, so the selection goes to the row above it.
    EXPECT_EQ(model.selectedCardID(), second.id);
}

TEST_F(LibraryWorkspaceView, AFailureWhileCardsAreListedRaisesTheErrorAlert) {
    // The fixture has already loaded its cards, so only the refresh meets the failure. The list
    // stays and the message goes to an alert.
    store->fail(Operation::fetch, "disk I/O error");
    view.refreshAction().trigger();
    settle();
    QMessageBox* alert = view.errorAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Library Error");
    EXPECT_EQ(shownText(*alert), "disk I/O error");
    EXPECT_TRUE(view.sidebar().isShowingList());
    alert->accept();
    settle();
    EXPECT_EQ(view.errorAlert(), nullptr);
}

TEST_F(LibraryWorkspaceView, TheToolbarOffersDeletePinQuickAssistAndRefreshInOrder) {
    QStringList titles;
    for (QAction* action : view.toolbar().actions()) {
        // Skips entries without a text, such as separators. The pin action is taken in regardless,
        // so if it lost its text the list would show an empty title and the comparison would fail,
        // instead of quietly passing it by.
        if (!action->text().isEmpty() || action == &view.pinAction()) titles << action->text();
    }
    EXPECT_EQ(titles, (QStringList{"Delete Card", "Pin", "Quick Assist", "Refresh"}));
    EXPECT_EQ(view.pinAction().toolTip(), "Pin library window");
    // The accessible name is read from the toolbar's own button for the action, because that
    // widget is what a screen reader meets.
    EXPECT_EQ(view.toolbar().widgetForAction(&view.pinAction())->accessibleName(), "Pin library window");
    EXPECT_EQ(view.refreshAction().toolTip(), "Refresh library");

    view.pinAction().trigger();
    view.quickAssistAction().trigger();
    EXPECT_EQ(pinToggles, 1);
    EXPECT_EQ(assistOpenings, 1);
    // Pressing Pin reports through the callback. The new wording is checked once the owner has
    // told the view that it is pinned.
    view.setPinned(true);
    settle();
    EXPECT_EQ(view.pinAction().text(), "Unpin");
    EXPECT_EQ(view.pinAction().toolTip(), "Unpin library window");
}

// What a screen reader can say of the Library in each state the user meets: every field and list
// has a name, and every button that shows only a symbol has a name and a tooltip.
TEST_F(LibraryWorkspaceView, EveryControlHasANameAndEveryButtonOfASymbolATooltip) {
    QLineEdit& search = view.sidebar().searchField();
    EXPECT_EQ(search.accessibleName(), "Search Library");
    EXPECT_EQ(testing::unnamedControls(view), std::vector<std::string>()) << "the list";

    QTest::keyClicks(&search, "phrase");
    select(0);
    EXPECT_EQ(testing::unnamedControls(view), std::vector<std::string>()) << "a search typed, a card shown";
    writeNote("a thought");
    settle();
    EXPECT_EQ(testing::unnamedControls(view), std::vector<std::string>()) << "the note editor open";

    // A second, empty workspace, because the placeholders shown when there are no cards cannot be
    // reached from the fixture's three.
    auto store = std::make_shared<testing::ScriptedCardStore>();
    LibraryBrowserModel emptyModel(store, store);
    mirvel::LibraryWorkspaceView empty(emptyModel, [] {}, false, [] {});
    empty.show();
    settle();
    EXPECT_EQ(testing::unnamedControls(empty), std::vector<std::string>()) << "no cards yet";
}

TEST_F(LibraryView, AnEmptyStoreShowsTheInvitationAndNoDeleteButton) {
    auto store = std::make_shared<testing::ScriptedCardStore>();
    LibraryBrowserModel model(store, store);
    mirvel::LibraryWorkspaceView view(model, [] {}, false, [] {});
    view.show();
    settle();
    // An empty store and a search without matches are told apart: this title differs from "No
    // Results", and the detail side says "Select a Card" instead of "No Card Selected".
    EXPECT_EQ(view.sidebar().placeholder().title(), "No saved cards yet");
    EXPECT_EQ(view.sidebar().placeholder().symbol(), "books.vertical");
    EXPECT_EQ(view.detailPlaceholder().title(), "Select a Card");
    EXPECT_FALSE(view.deleteAction().isEnabled());
}

// Holds a store with the single card "one". Each test builds its own root, since when it is shown,
// given a parent or closed is what is being tested.
class LibraryRootView : public LibraryView {
protected:
    LibraryRootView() : store(std::make_shared<testing::ScriptedCardStore>(std::vector{libraryCard("one")})) {}

    // Reads what Qt was asked for. Whether a window manager honours it can be seen only on a real
    // display.
    static bool isKeptAbove(const QWidget& window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    std::shared_ptr<testing::ScriptedCardStore> store;
};

// Opens the note editor of the root's shown card and types into it.
void writeNote(mirvel::LibraryRootView& root, const QString& text) {
    LibraryDetailView* detail = root.workspace().detailView();
    detail->findChild<PanelIconButton*>()->click();
    QTest::keyClicks(detail->findChild<QPlainTextEdit*>("noteEditor"), text);
}

// One answer to the close question and the state expected after it. The two optionals keep
// "nothing stored" and "no draft" apart from empty texts.
struct CloseCase {
    std::string name;
    QMessageBox::StandardButton answer;
    bool storeFails = false;
    bool closes = false;
    std::optional<Text> storedNote;
    std::optional<std::string> draftAfter;
};

// Google Test finds this by the argument's type and names a failing case by it instead of dumping
// its bytes.
void PrintTo(const CloseCase& closeCase, std::ostream* out) { *out << closeCase.name; }

class LibraryRootClose : public LibraryRootView, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LibraryRootClose, ClosingOnAnUnsavedNoteAsksAndTheAnswerDecides) {
    const CloseCase& closeCase = GetParam();
    mirvel::LibraryRootView root(store, store, [] {});
    root.show();
    settle();
    const Uuid cardID = root.model().cards().front().id;
    writeNote(root, "my thought");
    // Set after the card has loaded and the note is typed, so the save chosen in the prompt is
    // what fails.
    if (closeCase.storeFails) store->fail(Operation::updateNote, "database is locked");

    // The close is refused at once and the question comes up while the window stays. The answer
    // arrives later and closes the window if it should.
    EXPECT_FALSE(root.close());
    settle();
    QMessageBox* prompt = root.workspace().closeConfirmation();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), "Save Your Note?");
    EXPECT_EQ(shownText(*prompt), "You were writing a note on \"one\". If you don't save it, what you typed is lost.");
    // In this table Escape means the key, so it is pressed on the prompt and not looked up as a
    // button.
    if (closeCase.answer == QMessageBox::Escape) {
        QTest::keyClick(prompt, Qt::Key_Escape);
    } else {
        prompt->button(closeCase.answer)->click();
    }
    settle();

    EXPECT_EQ(root.workspace().closeConfirmation(), nullptr);
    EXPECT_EQ(root.isVisible(), !closeCase.closes);
    EXPECT_EQ(store->card(cardID)->userNote, closeCase.storedNote);
    EXPECT_EQ(root.model().noteDraft(cardID), closeCase.draftAfter);
    // Only the failing save raises an alert. Cancel and Escape also leave the window open, but
    // without an error.
    EXPECT_EQ(root.workspace().errorAlert() != nullptr, closeCase.storeFails);
}

// After the name and the answer come storeFails, closes, the stored note and the draft left. A
// draft remains exactly where the window stays: Save and Discard clear it and close, while Cancel,
// Escape and the failing save keep "my thought" and store nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, LibraryRootClose,
    ::testing::Values(CloseCase{"Save", QMessageBox::Save, false, true, Text("my thought"), std::nullopt},
                      CloseCase{"Discard", QMessageBox::Discard, false, true, std::nullopt, std::nullopt},
                      CloseCase{"Cancel", QMessageBox::Cancel, false, false, std::nullopt, "my thought"},
                      CloseCase{"Escape", QMessageBox::Escape, false, false, std::nullopt, "my thought"},
                      CloseCase{"a failing save", QMessageBox::Save, true, false, std::nullopt, "my thought"}),
    testing::caseName<CloseCase>);

TEST_F(LibraryRootView, ClosingWithNothingTypedClosesAtOnce) {
    mirvel::LibraryRootView root(store, store, [] {});
    root.show();
    settle();
    writeNote(root, "");  // the editor is open on the stored note, unchanged
    // An open editor is not enough to ask about. Without a change to the text there is nothing to
    // lose.
    EXPECT_TRUE(root.close());
    EXPECT_EQ(root.workspace().closeConfirmation(), nullptr);
}

TEST_F(LibraryRootView, QuittingOnAnUnsavedNoteBringsTheWindowBackToAskAndQuitsAfterSave) {
    mirvel::LibraryRootView root(store, store, [] {});
    root.show();
    settle();
    const Uuid cardID = root.model().cards().front().id;
    writeNote(root, "written before quitting");
    root.showMinimized();

    bool asked = false;
    bool wasRestored = false;
    QTimer answer;
    // exec() below holds the test until the application ends, so the prompt has to be answered
    // from inside its loop. The timer looks every 10 ms until the prompt is visible.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QMessageBox* prompt = root.workspace().closeConfirmation();
        if (!prompt || !prompt->isVisible()) return;
        asked = true;
        wasRestored = !root.isMinimized();
        // Stopped before the click, so a later tick cannot answer the same prompt again.
        answer.stop();
        prompt->button(QMessageBox::Save)->click();
    });
    answer.start(10);
    QTimer giveUp;  // a bound, should the quit never end
    giveUp.setSingleShot(true);
    // Exit code 1 tells a quit that hung for ten seconds from a completed one, which returns 0.
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(10'000);
    // Queued so that it runs inside exec(): a quit called before the loop starts has no effect.
    // The unsaved note holds the quit up, and saving must let it finish.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(wasRestored);
    EXPECT_FALSE(root.isVisible());
    EXPECT_EQ(store->card(cardID)->userNote, Text("written before quitting"));
}

TEST_F(LibraryRootView, MarksItsWindowAsTheLibraryAndKeepsItAboveOthersWhilePinned) {
    mirvel::LibraryRootView root(store, store, [] {});
    EXPECT_EQ(root.hostingWindow(), nullptr);
    root.show();
    settle();
    ASSERT_EQ(root.hostingWindow(), &root);
    EXPECT_EQ(root.objectName(), libraryWindowIdentifier);
    EXPECT_FALSE(isKeptAbove(root));
    EXPECT_EQ(root.model().cards().size(), 1u);  // shown means loaded

    root.togglePin();
    settle();
    EXPECT_TRUE(isKeptAbove(root));
    // Qt hides a window when its flags change, so pinning has to show it again.
    EXPECT_TRUE(root.isVisible());
    EXPECT_EQ(root.workspace().pinAction().text(), "Unpin");
    root.togglePin();
    EXPECT_FALSE(isKeptAbove(root));
    EXPECT_EQ(root.objectName(), libraryWindowIdentifier);
}

TEST_F(LibraryRootView, APinBeforeAnyWindowIsAppliedToTheWindowItLandsIn) {
    QWidget host;
    QWidget other;
    // Owned by nobody until setParent hands it to host and later to other, whose destructor then
    // deletes it.
    auto* root = new mirvel::LibraryRootView(store, store, [] {});
    // There is no window to raise yet, so the pin has to be remembered and applied when the view
    // is shown inside one.
    root->togglePin();
    EXPECT_FALSE(isKeptAbove(host));
    root->setParent(&host);
    host.show();
    root->show();
    settle();
    EXPECT_EQ(root->hostingWindow(), &host);
    EXPECT_TRUE(isKeptAbove(host));
    EXPECT_EQ(host.objectName(), libraryWindowIdentifier);

    // Moved into another window: that one is configured, the old one keeps its level.
    root->setParent(&other);
    // setParent hides the widget it moves, so it needs its own show() after each move.
    root->show();
    other.show();
    settle();
    EXPECT_EQ(root->hostingWindow(), &other);
    EXPECT_TRUE(isKeptAbove(other));
    EXPECT_TRUE(isKeptAbove(host));
}

}  // namespace
}  // namespace mirvel
