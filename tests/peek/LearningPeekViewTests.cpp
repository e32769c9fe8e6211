/*
 * Builds the peek's widgets from plans and states and inspects the child widgets, mostly without
 * putting them on screen. The card and message views are tested alone, then the content view that
 * picks one of them for a state, then the root view that joins them to a LearningPeekModel. A
 * click on the expand button travels from the card through the root view to the model, and the
 * root view then swaps in new content. Views take a flag that says whether an expanded card gets a
 * scroll area or is laid out at full height for measuring.
 */
#include "PeekTestSupport.h"
#include "kit/AssistPanelParagraphText.h"
#include "kit/PanelDivider.h"
#include "kit/PanelHeadlineText.h"
#include "kit/PanelLabel.h"
#include "peek/LearningPeekCardView.h"
#include "peek/LearningPeekContentView.h"
#include "peek/LearningPeekDetailSection.h"
#include "peek/LearningPeekExampleRow.h"
#include "peek/LearningPeekExpandButton.h"
#include "peek/LearningPeekMessageView.h"
#include "peek/LearningPeekModel.h"
#include "peek/LearningPeekRootView.h"

#include <QCoreApplication>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace mirvel::testing;
using Texts = std::vector<std::string>;

// Collects the descendants of a type that have not been hidden, at any depth. The result keeps the
// order of findChildren, which the expected lists of texts and titles depend on.
template <typename View>
std::vector<View*> shown(const QWidget& parent) {
    std::vector<View*> found;
    for (View* view : parent.findChildren<View*>()) {
        // isHidden() also works for a parent that was never shown. isVisible() would be false for
        // every child of such a parent and leave the list empty.
        if (!view->isHidden()) found.push_back(view);
    }
    return found;
}

Texts exampleTexts(const QWidget& card) {
    Texts texts;
    for (const auto* row : shown<LearningPeekExampleRow>(card)) texts.push_back(row->text().shownText().toStdString());
    return texts;
}

Texts sectionTitles(const QWidget& card) {
    Texts titles;
    for (const auto* section : shown<LearningPeekDetailSection>(card)) titles.push_back(section->title().text().toStdString());
    return titles;
}

// Shared by several tests, which vary only the expanded flag passed to LearningPeekCardPlan::make.
const ScenarioCard threeExamples = peekCard("circle back", {"First.", "Second.", "Third."});

TEST(LearningPeekCardView, ACollapsedCardShowsItsFirstExampleAndMore) {
    int toggles = 0;
    // Asks for scrolling, yet a collapsed card gets no scroll area, as the null check below shows.
    const LearningPeekCardView view(LearningPeekCardPlan::make(threeExamples, false), [&] { ++toggles; }, true);
    EXPECT_EQ(exampleTexts(view), Texts{"First."});
    EXPECT_EQ(shown<PanelDivider>(view).size(), 1u);
    EXPECT_TRUE(sectionTitles(view).empty());
    EXPECT_EQ(view.scrollArea(), nullptr);
    EXPECT_EQ(view.expandButton().text(), "More");
    EXPECT_EQ(view.expandButton().symbol(), "chevron.down");
    // The view only calls back: its plan is fixed, and whoever owns the state has to supply a new
    // view.
    view.expandButton().click();
    EXPECT_EQ(toggles, 1);
}

TEST(LearningPeekCardView, AnExpandedCardShowsEveryExampleAndItsNotesAndScrollsInThePeek) {
    // The toggle callback may stay empty because this test does not click the button.
    const LearningPeekCardView view(LearningPeekCardPlan::make(threeExamples, true), {}, true);
    EXPECT_EQ(exampleTexts(view), (Texts{"First.", "Second.", "Third."}));
    EXPECT_EQ(sectionTitles(view), (Texts{"When you'd use it", "Tone"}));
    EXPECT_EQ(shown<PanelDivider>(view).size(), 4u);
    ASSERT_NE(view.scrollArea(), nullptr);
    EXPECT_EQ(view.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.expandButton().text(), "Less");
    EXPECT_EQ(view.expandButton().symbol(), "chevron.up");
}

// The peek's height is measured from a view without a scroll area, since one would report its own
// height and not that of the column inside it.
TEST(LearningPeekCardView, MeasuredWithoutAScrollAreaAnExpandedCardReportsItsWholeColumn) {
    const LearningPeekCardView collapsed(LearningPeekCardPlan::make(threeExamples, false), {}, false);
    const LearningPeekCardView expanded(LearningPeekCardPlan::make(threeExamples, true), {}, false);
    EXPECT_EQ(expanded.scrollArea(), nullptr);
    ASSERT_TRUE(expanded.hasHeightForWidth());
    // The margin of 100 asks for a clear gain from the added examples and notes, not a rounding
    // difference.
    EXPECT_GT(expanded.heightForWidth(340), collapsed.heightForWidth(340) + 100);
    // Narrower, the texts wrap onto more lines.
    EXPECT_GT(expanded.heightForWidth(200), expanded.heightForWidth(340));
}

TEST(LearningPeekCardView, ACardWithoutExamplesHasNoDividerAboveTheFooter) {
    const LearningPeekCardView view(LearningPeekCardPlan::make(peekCard("touch base"), false), {}, true);
    EXPECT_TRUE(exampleTexts(view).empty());
    EXPECT_TRUE(shown<PanelDivider>(view).empty());
}

TEST(LearningPeekCardView, AHeadlineOfOneLongTokenWrapsWithinThePeeksWidth) {
    // The token has no space to break at, so only wrapping inside it can keep the headline within
    // 340.
    LearningPeekCardView view(LearningPeekCardPlan::make(peekCard(std::string(100'000, 'x')), false), {}, false);
    view.resize(340, view.heightForWidth(340));
    // Geometry and text layout settle once the widget is shown and its events have run, so the
    // sizes below are read only after that.
    view.show();
    QCoreApplication::processEvents();
    const auto* headline = view.findChild<PanelHeadlineText*>();
    ASSERT_NE(headline, nullptr);
    EXPECT_LE(headline->document()->idealWidth(), headline->viewport()->width());
    EXPECT_LE(headline->geometry().right(), 340);
    // Wrapping must not shorten the text.
    EXPECT_EQ(headline->text().size(), 100'000);
}

TEST(LearningPeekMessageView, ShowsTheTitleAboveTheMessage) {
    const LearningPeekMessageView view("Couldn't load your cards", "The card store is locked.");
    EXPECT_EQ(view.title().text(), "Couldn't load your cards");
    EXPECT_FALSE(view.title().wordWrap());
    // A failure title keeps to one line at 18 pixels, while the title of the empty state wraps at
    // 22, as the content view's test checks.
    EXPECT_EQ(view.title().font().pixelSize(), 18);
    EXPECT_EQ(view.message().paragraphs(), QStringList{"The card store is locked."});
}

// Exactly one of messageView() and cardView() is expected to suit a state, so callers have to test
// the pointer before using it.
TEST(LearningPeekContentView, ChoosesTheViewOfTheState) {
    const LearningPeekContentView empty(LearningPeekViewState::empty(), false, {}, true);
    ASSERT_NE(empty.messageView(), nullptr);
    EXPECT_EQ(empty.messageView()->title().text(), "No learning cards yet");
    EXPECT_TRUE(empty.messageView()->title().wordWrap());
    EXPECT_EQ(empty.messageView()->title().font().pixelSize(), 22);
    EXPECT_EQ(empty.cardView(), nullptr);

    const LearningPeekContentView failed(LearningPeekViewState::failed("Disk full."), false, {}, true);
    ASSERT_NE(failed.messageView(), nullptr);
    EXPECT_EQ(failed.messageView()->message().paragraphs(), QStringList{"Disk full."});

    // Expanded but built without scrolling: the flag has to reach the card view, or measuring
    // would see a scroll area.
    const LearningPeekContentView loaded(LearningPeekViewState::loaded(threeExamples), true, {}, false);
    ASSERT_NE(loaded.cardView(), nullptr);
    EXPECT_EQ(loaded.cardView()->plan(), LearningPeekCardPlan::make(threeExamples, true));
    EXPECT_EQ(loaded.cardView()->scrollArea(), nullptr);
}

TEST(LearningPeekRootView, TheExpandControlTogglesTheModelThenTellsTheControllerAndReplacesTheCard) {
    auto store = std::make_shared<ScriptedCardStore>(std::vector{threeExamples});
    LearningPeekModel model(store);
    model.reload();
    std::vector<bool> expandedWhenTold;
    // Records the model's flag at the moment of the call. A `true` proves that the model was
    // toggled before the controller was told, so the controller can size the peek for the new
    // state.
    LearningPeekRootView root(model, [&] { expandedWhenTold.push_back(model.isExpanded()); });
    const LearningPeekContentView* before = &root.content();
    ASSERT_NE(before->cardView(), nullptr);

    before->cardView()->expandButton().click();
    EXPECT_EQ(expandedWhenTold, std::vector<bool>{true});
    const LearningPeekContentView& after = root.content();
    // The comparison is meaningful because the old view still exists at this point, so its address
    // cannot have been reused.
    EXPECT_NE(&after, before);
    ASSERT_NE(after.cardView(), nullptr);
    EXPECT_TRUE(after.cardView()->plan().isExpanded);
    EXPECT_NE(after.cardView()->scrollArea(), nullptr);

    // The old card goes once the click that replaced it is over.
    const QPointer<const LearningPeekContentView> old(before);
    // Deferred deletions wait for an event loop, which the test does not run, so they are
    // delivered by hand. Deleting the view at once would destroy the button while its click is
    // still being handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

}  // namespace
}  // namespace mirvel
