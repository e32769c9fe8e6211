/*
 * Drives the panel's widgets with plans made from sample answers and reads back their texts,
 * hidden flags, geometry and the callbacks their clicks cause. The first cases feed plans straight
 * into single views, while the last fixture runs the root view over a panel model, a settings
 * store, a scripted capture and language model, and a scheduler that the tests move by hand. Many
 * cases keep pointers to widgets across updates, because filling the same widgets in place is part
 * of what is checked. After an update the event loop has to turn before rows are clicked or
 * positions read.
 */
#include "PanelModelFixture.h"
#include "PanelSamples.h"
#include "kit/AssistPanelParagraphText.h"
#include "kit/AssistPanelQuotedSourceTextBlock.h"
#include "kit/AssistPanelSourceParagraphText.h"
#include "kit/PanelDivider.h"
#include "kit/PanelHeadlineText.h"
#include "kit/PanelIconButton.h"
#include "kit/PanelLabel.h"
#include "kit/PanelLinkButton.h"
#include "kit/PanelSymbolView.h"
#include "panel/views/AssistAnswerView.h"
#include "panel/views/AssistPanelEditorialLeadTextBlock.h"
#include "panel/views/AssistPanelEditorialOptionRow.h"
#include "panel/views/AssistPanelEditorialSupportingOptionsGroup.h"
#include "panel/views/AssistPanelRootView.h"
#include "panel/views/AssistPanelView.h"
#include "panel/views/CandidateCardBlock.h"
#include "panel/views/CandidateCardTextSection.h"
#include "panel/views/MessageCard.h"
#include "panel/views/ModelConfigurationPromptSection.h"
#include "panel/views/PendingInlineStatus.h"
#include "panel/views/StreamingCandidateCardSectionView.h"
#include "panel/views/StreamingEditorialAlternativesSectionView.h"
#include "panel/views/StreamingPrimarySectionView.h"
#include "panel/views/StreamingTextContentView.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InMemoryPreferencesStore.h"
#include "settings/MirvelSettingsStore.h"

#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// Each call reads `received` from its beginning with a new reader, so callers pass everything
// received so far, not the newest piece.
AssistAnswerPlan streamed(InteractionMode mode, std::string_view received, bool offersRewrites = true) {
    StreamingAnswerReader reader;
    return AssistAnswerPlan::streaming(panelSamples::progress(mode, received), offersRewrites, reader);
}

// Cuts just behind the first occurrence of the marker: for "abcdef" and "cd" the position 2 plus
// the length 2 keeps "abcd". The marker must occur in the answer, as the result of `find` is used
// unchecked.
std::string cutAfter(const std::string& answer, std::string_view marker) {
    return answer.substr(0, answer.find(marker) + marker.size());
}

// A section that is still pending has no ready text and gives an empty list, so a comparison with
// expected paragraphs fails instead of following a null pointer.
QStringList paragraphsOf(const StreamingTextContentView& content) {
    return content.readyText() ? content.readyText()->paragraphs() : QStringList{};
}

QString pendingLabelOf(const AssistPanelEditorialOptionRow& row) {
    // The cast gives null when the row already holds real text, and the label is then empty.
    const auto* status = qobject_cast<const PendingInlineStatus*>(&row.content());
    return status ? status->label() : QString();
}

// Widgets added to a shown view appear, and layouts settle, over a few turns of the event loop.
void settle() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
}

// Holds a shown answer view and records what its two callbacks report: the chosen texts in order,
// and the number of saves.
class AssistAnswerViewTest : public ::testing::Test {
protected:
    AssistAnswerViewTest() : view({[this](const std::string& text) { chosen.push_back(text); }, [this] { ++saves; }}) {
        // A shown view with a definite size lets the layout give the rows the geometry that the
        // simulated clicks need.
        view.resize(420, 1200);
        view.show();
    }

    // Declared before the view, so the recorders exist before it and outlive it, while its
    // callbacks write to them.
    std::vector<std::string> chosen;
    int saves = 0;
    AssistAnswerView view;
};

TEST_F(AssistAnswerViewTest, AWritingAnswerFillsInPlaceAsItStreamsAndItsRowsChooseTheirOwnText) {
    const std::string answer = panelSamples::writingAnswerJson();
    // With nothing received, every section is present with its own waiting label, and the
    // alternatives are represented by a single placeholder row.
    view.apply(streamed(InteractionMode::writing, ""));
    settle();
    StreamingEditorialAlternativesSectionView* editorial = view.editorial();
    ASSERT_TRUE(editorial);
    // Kept for the whole test: the later comparisons with this address show that the row is
    // filled, not rebuilt.
    AssistPanelEditorialOptionRow* leadRow = &editorial->lead().row();
    EXPECT_EQ(editorial->lead().leadText().pendingStatus()->label(), "Drafting rewrite...");
    EXPECT_EQ(editorial->lead().supportingText().pendingStatus()->label(), "Adding rationale...");
    EXPECT_FALSE(leadRow->hasAction());
    ASSERT_EQ(editorial->alternativeRows().size(), 1u);
    EXPECT_EQ(pendingLabelOf(*editorial->alternativeRows().front()), "Finding alternatives...");
    EXPECT_EQ(editorial->group().title(), "Alternative");
    EXPECT_EQ(view.card()->pendingStatus()->label(), "Checking if this is worth saving...");

    // The cut ends with the closing quote of the first suggestion, so the lead is complete and can
    // be chosen while the alternatives are still to come.
    view.apply(streamed(InteractionMode::writing, cutAfter(answer, "hear your thoughts.\"")));
    settle();
    EXPECT_EQ(view.editorial(), editorial);
    EXPECT_EQ(&editorial->lead().row(), leadRow);
    EXPECT_EQ(paragraphsOf(editorial->lead().leadText()), QStringList{panelSamples::writingPrimary});
    QTest::mouseClick(leadRow, Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector<std::string>{panelSamples::writingPrimary});

    // Now the list is closed, and two rows have taken the place of the one placeholder. The second
    // is clicked, so a row that reported the lead's text or its neighbour's would be noticed.
    view.apply(streamed(InteractionMode::writing, cutAfter(answer, "Any thoughts?\"]")));
    settle();
    ASSERT_EQ(editorial->alternativeRows().size(), 2u);
    QTest::mouseClick(editorial->alternativeRows()[1], Qt::LeftButton);
    EXPECT_EQ(chosen.back(), panelSamples::secondAlternative);

    // A streamed card cannot be saved yet.
    view.apply(streamed(InteractionMode::writing, answer));
    settle();
    ASSERT_TRUE(view.card()->cardBlock());
    EXPECT_EQ(view.card()->cardBlock()->headline().text(), "circle back");
    EXPECT_FALSE(view.card()->cardBlock()->saveButton().isEnabled());
    // A disabled button emits no click, so the count must stay at zero.
    QTest::mouseClick(&view.card()->cardBlock()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saves, 0);

    // The finished answer takes over the same sections.
    view.apply(AssistAnswerPlan::loaded(panelSamples::writingOutcome(), true, false, true));
    settle();
    EXPECT_EQ(view.editorial(), editorial);
    EXPECT_EQ(&editorial->lead().row(), leadRow);
    // This reference is used again after the next plan is applied, which relies on the card
    // keeping its button.
    QPushButton& save = view.card()->cardBlock()->saveButton();
    EXPECT_EQ(save.text(), "Save");
    QTest::mouseClick(&save, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    // The three flags are, in order, whether the card can be saved, whether it is saved, and
    // whether rewrites are offered. The change from true, false to false, true turns an enabled
    // "Save" into a disabled "Saved".
    view.apply(AssistAnswerPlan::loaded(panelSamples::writingOutcome(), false, true, true));
    EXPECT_EQ(save.text(), "Saved");
    EXPECT_FALSE(save.isEnabled());
}

TEST_F(AssistAnswerViewTest, WithoutReplacementRowsOfferNoChoiceAndTheirTextCanBeSelected) {
    view.apply(AssistAnswerPlan::loaded(panelSamples::writingOutcome(), true, false, /*offersRewrites=*/false));
    settle();
    AssistPanelEditorialOptionRow& lead = view.editorial()->lead().row();
    EXPECT_FALSE(lead.hasAction());
    // Text that lets the mouse through cannot be selected. Only a row with an action needs that,
    // so that clicks on its text reach the row; here the text keeps its own mouse events.
    EXPECT_FALSE(lead.content().testAttribute(Qt::WA_TransparentForMouseEvents));
    for (AssistPanelEditorialOptionRow* row : view.editorial()->alternativeRows()) {
        EXPECT_FALSE(row->hasAction());
        // Clicking is tried as well as asking `hasAction`, so a row that ignored its own flag
        // would still show up in `chosen`.
        QTest::mouseClick(row, Qt::LeftButton);
    }
    QTest::mouseClick(&lead, Qt::LeftButton);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(AssistAnswerViewTest, AFinishedWritingAnswerWithoutAlternativesOrCardShowsOnlyItsRewrite) {
    // An outcome with an empty list and no insight. The alternatives group, the card and the
    // divider above the card must all disappear, not leave an empty heading or a lone line.
    view.apply(AssistAnswerPlan::loaded(panelSamples::writingOutcome(false, {}), false, false, true));
    settle();
    EXPECT_TRUE(view.editorial()->group().isHidden());
    EXPECT_TRUE(view.editorial()->alternativeRows().empty());
    EXPECT_TRUE(view.card()->isHidden());
    EXPECT_TRUE(view.cardDivider()->isHidden());
}

TEST_F(AssistAnswerViewTest, AReadingAnswerShowsTranslationExplanationAndCardWithItsExamples) {
    // Rewrites are offered in this plan too, but a reading answer has no editorial section, so the
    // flag brings no rows to choose from.
    view.apply(AssistAnswerPlan::loaded(panelSamples::readingOutcome(true), true, false, true));
    settle();
    EXPECT_FALSE(view.editorial());
    ASSERT_TRUE(view.translation() && view.primary());
    EXPECT_EQ(view.translation()->title().text(), "Translation");
    EXPECT_EQ(paragraphsOf(view.translation()->body()), QStringList{panelSamples::readingTranslation});
    EXPECT_TRUE(view.translation()->supportingText().isHidden());
    EXPECT_EQ(view.primary()->title().text(), "Explanation");
    // The meaning is the main text of the explanation and the usage is its supporting text; the
    // translation has no supporting text, so that part is hidden.
    EXPECT_EQ(paragraphsOf(view.primary()->body()), QStringList{panelSamples::readingMeaning});
    EXPECT_EQ(paragraphsOf(view.primary()->supportingText()), QStringList{panelSamples::readingUsage});
    const CandidateCardBlock* card = view.card()->cardBlock();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->exampleRows().size(), 2u);
    EXPECT_FALSE(card->examplesSection().isHidden());

    // Without a translation the explanation comes first, with no divider above it.
    view.apply(AssistAnswerPlan::loaded(panelSamples::readingOutcome(false), true, false, true));
    settle();
    // The view showed a translation a moment ago, so this also proves that a section is removed
    // when the next answer lacks it.
    EXPECT_FALSE(view.translation());
    int shownDividers = 0;
    // The search goes through all descendants and counts the dividers not hidden themselves. The
    // total is 1 and the card's divider is shown, so that is the one, and none stands above the
    // explanation.
    for (const PanelDivider* divider : view.findChildren<PanelDivider*>()) shownDividers += divider->isHidden() ? 0 : 1;
    EXPECT_EQ(shownDividers, 1);
    EXPECT_FALSE(view.cardDivider()->isHidden());
}

TEST(AssistPanelEditorialOptionRowTest, OnlyARowWithAnActionLightsUpUnderThePointerAndTakesItsClicks) {
    int runs = 0;
    // The row is handed a newly created paragraph as its content, and the test does not delete it.
    AssistPanelEditorialOptionRow row(0.22, 10, new AssistPanelSourceParagraphText("an alternative"));
    row.resize(300, 60);
    row.show();
    // Sent directly to the row, so hovering is tested without moving the real pointer.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QApplication::sendEvent(&row, &enter);
    // The pointer is over the row, but there is nothing to run yet, so it must not light up.
    EXPECT_FALSE(row.isHovered());
    EXPECT_EQ(row.layout()->contentsMargins(), QMargins(26, 10, 12, 10));

    row.setAction([&] { ++runs; });
    // The same event again, because the first one came before there was an action.
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.isHovered());
    EXPECT_TRUE(row.content().testAttribute(Qt::WA_TransparentForMouseEvents));
    // A click on the row's text counts as a click on the row.
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.content().geometry().center());
    QTest::keyClick(&row, Qt::Key_Space);
    // One run from the click and one from the space key.
    EXPECT_EQ(runs, 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_FALSE(row.isHovered());
}

TEST(CandidateCardBlockTest, AHeadlineOfOneLongTokenWrapsBesideTheSaveButton) {
    CandidateCardContent content = panelSamples::card();
    // Five letters repeated 20,000 times make 100,000 characters without a space, so wrapping at
    // word boundaries cannot help and the line has to break inside the token.
    content.headlinePhrase = QString("token").repeated(20'000).toStdString();
    CandidateCardBlock block(content, true, false, {});
    // The height depends on the width through wrapping, so it is asked for at the same 420 pixels
    // the block gets.
    block.resize(420, block.heightForWidth(420));
    block.show();
    QApplication::processEvents();
    const PanelHeadlineText& headline = block.headline();
    // An ideal width larger than the viewport would mean that a line runs out of sight.
    EXPECT_LE(headline.document()->idealWidth(), headline.viewport()->width());
    EXPECT_LT(headline.geometry().right(), block.saveButton().geometry().left());
    // `QRect::right()` is left plus width minus one, so a button that touches the edge of a 420
    // pixel block ends at 419.
    EXPECT_LE(block.saveButton().geometry().right(), 420);
}

TEST(CandidateCardBlockTest, KeepsItsHeadingsForEmptyNotesAndDropsTheExamplesHeadingWithoutExamples) {
    CandidateCardContent content = panelSamples::card();
    // An empty note leaves its heading in place with no paragraphs below it, while an empty list
    // of examples hides its whole section.
    content.usageNote = "";
    content.examples = {};
    CandidateCardBlock block(content, true, false, {});
    EXPECT_TRUE(block.examplesSection().isHidden());
    EXPECT_TRUE(block.exampleRows().empty());
    EXPECT_TRUE(block.usage().text().paragraphs().isEmpty());
    // `findChildren` also finds hidden widgets, so the examples heading is counted although its
    // section is hidden: it is kept for later, not removed.
    EXPECT_EQ(block.findChildren<PanelLabel*>().size(), 3);  // Usage, Tone, Examples

    // Two equal texts must give two rows; rows matched by their text would collapse them into one.
    content.examples = {"same", "same"};
    block.apply(content, true, true);
    EXPECT_EQ(block.exampleRows().size(), 2u);
    EXPECT_EQ(block.saveButton().text(), "Saved");
    // The block takes the two flags separately: `isSaved` sets the button's text and `canSave`
    // decides whether it is enabled. With both true it reads "Saved" and can still be pressed.
    EXPECT_TRUE(block.saveButton().isEnabled());
}

// Holds a shown panel view whose callbacks all write into one list, so a test can check both which
// ones ran and in what order.
class AssistPanelViewTest : public ::testing::Test {
protected:
    AssistPanelViewTest()
        : view(14, {
                       .onTogglePin = [this] { calls.push_back("pin"); },
                       .onClose = [this] { calls.push_back("close"); },
                       .onOpenSettings = [this] { calls.push_back("settings"); },
                       .onSelectRewriteSuggestion = [this](const std::string& text) { calls.push_back(text); },
                       .onSave = [this] { calls.push_back("save"); },
                   }) {
        view.resize(460, 900);
        view.show();
    }

    // Claims a live capture but gives neither a context nor a capture failure, so every state
    // except idle quotes the fixed sentence about no live selection. What matters here is where
    // the quote appears, not what it says.
    static AssistPanelContentPlan plan(AssistPanelViewState state, LLMProviderKind provider = LLMProviderKind::openAI) {
        StreamingAnswerReader reader;
        return AssistPanelContentPlan::make({.state = std::move(state),
                                             .hasLiveCapturedContext = true,
                                             .canReplaceSelection = true,
                                             .shortcutDisplayName = "Super+Shift+L",
                                             .selectedProvider = provider},
                                            reader);
    }

    // Declared before the view, because the view's callbacks write to it.
    std::vector<std::string> calls;
    AssistPanelView view;
};

TEST_F(AssistPanelViewTest, TheHeaderClosesAndPinsWithTooltipsThatFollowThePinFlag) {
    EXPECT_EQ(view.closeButton().toolTip(), "Close panel");
    EXPECT_EQ(view.pinButton().toolTip(), "Pin panel");
    EXPECT_EQ(view.pinButton().symbol(), "pin");
    QTest::mouseClick(&view.closeButton(), Qt::LeftButton);
    QTest::mouseClick(&view.pinButton(), Qt::LeftButton);
    // One list holds both clicks, so their order is checked too.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "pin"}));
    // The pin callback only records the click. The flag is set from outside, and the tooltip and
    // symbol must follow it.
    view.setPinned(true);
    EXPECT_EQ(view.pinButton().toolTip(), "Unpin panel");
    EXPECT_EQ(view.pinButton().symbol(), "pin.fill");
}

TEST_F(AssistPanelViewTest, IdleShowsTheWelcomeAloneAndLaterStatesQuoteTheSelectionAboveTheirBody) {
    view.apply(plan(AssistPanelViewState::idle()));
    settle();
    const auto* welcome = qobject_cast<MessageCard*>(view.body());
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->title().text(), "Welcome to Mirvel");
    EXPECT_EQ(welcome->message().paragraphs(), QStringList{"Press Super+Shift+L anytime to open Mirvel."});
    // Idle creates no quoted block at all, rather than an empty one.
    EXPECT_FALSE(view.selectionSummary());

    view.apply(plan(AssistPanelViewState::failed("The server returned HTTP 500.")));
    settle();
    // Fetched again after the second plan, as the body may be another widget by now.
    const auto* failure = qobject_cast<MessageCard*>(view.body());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title().text(), "Mirvel hit an issue");
    EXPECT_EQ(failure->symbol().symbol(), "exclamationmark.triangle.fill");
    EXPECT_EQ(failure->message().paragraphs(), QStringList{"The server returned HTTP 500."});
    // The quote appears with the first state after idle, so the block is added to a view that is
    // already shown.
    ASSERT_TRUE(view.selectionSummary());
    EXPECT_EQ(view.selectionSummary()->sourceText().paragraphs(), QStringList{"No live selection was captured."});
}

// Why a rewrite was not pasted stands between the quoted selection and the answer, which stays
// to choose from again; it goes once the reason is gone.
TEST_F(AssistPanelViewTest, ARewriteThatWasNotPastedSaysWhyAboveTheAnswer) {
    auto inputs = AssistPanelContentInputs{.state = AssistPanelViewState::loaded(panelSamples::writingOutcome()),
                                           .hasLiveCapturedContext = true,
                                           .lastReplacementFailureMessage = "The selection changed.",
                                           .canReplaceSelection = true,
                                           .selectedProvider = LLMProviderKind::openAI};
    // Both plans below share this reader, as successive updates of one panel do.
    StreamingAnswerReader reader;
    view.apply(AssistPanelContentPlan::make(inputs, reader));
    settle();
    auto* notice = view.replacementNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title().text(), "The rewrite was not pasted");
    EXPECT_EQ(notice->message().paragraphs(), QStringList{"The selection changed."});
    // The three blocks must be direct neighbours in one layout. `indexOf` gives -1 for a widget
    // that is not in it, so a block placed elsewhere fails too: with the quote at 0, the notice
    // has to be at 1 and the answer at 2.
    const auto* column = view.selectionSummary()->parentWidget()->layout();
    EXPECT_EQ(column->indexOf(notice), column->indexOf(view.selectionSummary()) + 1);
    EXPECT_EQ(column->indexOf(view.body()), column->indexOf(notice) + 1);

    // Only the message is cleared; the answer stays the same, so the notice must go by itself.
    inputs.lastReplacementFailureMessage.reset();
    view.apply(AssistPanelContentPlan::make(inputs, reader));
    settle();
    EXPECT_FALSE(view.replacementNotice());
}

TEST_F(AssistPanelViewTest, TheConfigurationPromptOpensTheSettings) {
    // The stream is running, yet the preview provider together with a live selection puts the
    // prompt in place of the answer.
    view.apply(plan(AssistPanelViewState::streaming(panelSamples::progress(InteractionMode::writing, "")),
                    LLMProviderKind::preview));
    settle();
    auto* prompt = qobject_cast<ModelConfigurationPromptSection*>(view.body());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->openSettingsButton().text(), "Open Settings");
    EXPECT_EQ(prompt->openSettingsButton().symbol(), "gearshape");
    QTest::mouseClick(&prompt->openSettingsButton(), Qt::LeftButton);
    // The view only reports the request; no close is recorded here, as closing belongs to the root
    // view.
    EXPECT_EQ(calls, std::vector<std::string>{"settings"});
}

TEST_F(AssistPanelViewTest, StreamedUpdatesKeepTheAnswerWidgetsAndTheScrollPosition) {
    // Low enough that the answer does not fit and the area has to scroll.
    view.resize(460, 300);
    const std::string answer = panelSamples::writingAnswerJson();
    view.apply(plan(AssistPanelViewState::streaming(
        panelSamples::progress(InteractionMode::writing, cutAfter(answer, "Any thoughts?\"]")))));
    settle();
    QWidget* answerView = view.body();
    QScrollBar* scroll = view.scrollArea().verticalScrollBar();
    // The range has to reach beyond 100, or the scroll bar would clamp the value set next and the
    // test would prove nothing.
    ASSERT_GT(scroll->maximum(), 100);
    scroll->setValue(100);
    // Starts in front of the last alternative, a little short of what is already shown, and then
    // grows by 16 characters a step. From 400 in an answer of 1000 the last step would be 992, so
    // the end may not be reached; the loaded state below supplies it.
    for (std::size_t cut = answer.find("Any thoughts?\"]"); cut <= answer.size(); cut += 16) {
        view.apply(plan(AssistPanelViewState::streaming(panelSamples::progress(InteractionMode::writing,
                                                                               answer.substr(0, cut)))));
        settle();
        // Same address, so the answer view took every update. A rebuilt body would also lose the
        // scroll position checked next.
        EXPECT_EQ(view.body(), answerView);
        EXPECT_EQ(scroll->value(), 100);
    }
    view.apply(plan(AssistPanelViewState::loaded(panelSamples::writingOutcome())));
    settle();
    // The change from streaming to loaded must not replace the view or move the reader's place
    // either.
    EXPECT_EQ(view.body(), answerView);
    EXPECT_EQ(scroll->value(), 100);
}

// The root view over the real panel model and settings store.
class AssistPanelRootViewTest : public ::testing::Test, protected testing::PanelModelFixture {
protected:
    // With the preview provider a live selection would give the configuration prompt, and no
    // answer would appear to test.
    AssistPanelRootViewTest() {
        settings.updateLLM([](MirvelLLMSettings& llm) { llm.selectedProvider = LLMProviderKind::openAI; });
    }

    // Creates and shows the root view on first use and returns the same one afterwards. Tests that
    // start with a key press call it first, so that the view is there to follow the model from
    // idle onwards.
    AssistPanelRootView& root() {
        if (!root_) {
            root_ = std::make_unique<AssistPanelRootView>(
                model, settings, false,
                AssistPanelRootView::Actions{
                    .onClose = [this] { calls.push_back("close"); },
                    .onOpenSettings = [this] { calls.push_back("settings"); },
                    .onPinStateChange = [this](bool pinned) { calls.push_back(pinned ? "pinned" : "unpinned"); },
                    .onPrepareForRewriteReplacement = [this] { calls.push_back("prepare"); },
                },
                scheduler);
            root_->resize(460, 900);
            root_->show();
        }
        return *root_;
    }

    // Presses the shortcut over an editable selection in Notes and streams the answer in.
    void pressAndStream(const std::string& answer) {
        // The scripted capture has to be queued before the press, because the press asks for it.
        capture->captures.push_back(testing::ScriptedCaptureService::succeeding(
            panelSamples::request(InteractionMode::writing).context));
        task_ = press(notes);
        scheduler.runUntilIdle();
        // Waits for stream 0, the first one the test opens, so this helper works once per test. An
        // assertion that fails in here leaves only the helper, not the calling test.
        ASSERT_TRUE(awaitStream(0));
        llm->send(0, answer);
        llm->finish(0);
        // The answer is delivered through the event loop, so the loop has to turn until the
        // press's task is done; only then is the loaded state in the view.
        ASSERT_TRUE(testing::runEventsUntil([&] { return task_->isFinished(); }));
        settle();
    }

    // Runs before the members are destroyed and gives the registered producers up to five seconds
    // to finish, so none is left over for the next test.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s)); }

    const RunningApplication notes = testing::application(100, "Notes");
    // Declared before the settings store, which takes it in its initialiser.
    RecordingLog settingsLog;
    MirvelSettingsStore settings{std::make_shared<InMemoryPreferencesStore>(),
                                 std::make_shared<InMemoryCredentialStore>(), {}, false, settingsLog};
    std::vector<std::string> calls;
    std::optional<MainTask> task_;
    // Declared last, so it is destroyed first: the view goes while the settings, the recorded
    // calls and the model of the base fixture still exist.
    std::unique_ptr<AssistPanelRootView> root_;
};

TEST_F(AssistPanelRootViewTest, ShowsTheShortcutInTheWelcomeAndFollowsItsChanges) {
    // Nothing has been pressed yet, so the model is idle and the body is the welcome card.
    const auto* welcome = qobject_cast<MessageCard*>(root().panel().body());
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->message().paragraphs(),
              QStringList{QString::fromStdString("Press " + settings.shortcut().displayText() + " anytime to open Mirvel.")});
    // A changed copy, so the new text can be expected from `other` rather than read back from the
    // store under test.
    ShortcutDescriptor other = settings.shortcut();
    other.modifierTapRawValue = "control";
    settings.setShortcut(other);
    settle();
    // The body is looked up again, so the check holds whether the card was updated or replaced.
    EXPECT_EQ(qobject_cast<MessageCard*>(root().panel().body())->message().paragraphs(),
              QStringList{QString::fromStdString("Press " + other.displayText() + " anytime to open Mirvel.")});
}

TEST_F(AssistPanelRootViewTest, SavingTheCardStoresItAndTheButtonTurnsToSaved) {
    root();
    pressAndStream(panelSamples::writingAnswerJson());
    auto* answer = qobject_cast<AssistAnswerView*>(root().panel().body());
    ASSERT_TRUE(answer && answer->card()->cardBlock());
    // Kept until after the save: the same button has to change its text, not give way to a new
    // one.
    QPushButton& save = answer->card()->cardBlock()->saveButton();
    ASSERT_TRUE(save.isEnabled());
    QTest::mouseClick(&save, Qt::LeftButton);
    EXPECT_TRUE(repository->fetchCards().empty());  // the save runs as a task of its own, afterwards
    ASSERT_TRUE(testing::runEventsUntil([&] { return !repository->fetchCards().empty(); }));
    // The card reaches the repository before the view is checked, so the button gets a few more
    // turns to follow.
    settle();
    EXPECT_EQ(save.text(), "Saved");
    EXPECT_FALSE(save.isEnabled());
}

TEST_F(AssistPanelRootViewTest, ChoosingARewritePreparesFirstThenPastesItIntoTheSourceApplication) {
    root();
    pressAndStream(panelSamples::writingAnswerJson());
    auto* answer = qobject_cast<AssistAnswerView*>(root().panel().body());
    ASSERT_TRUE(answer);
    QTest::mouseClick(answer->editorial()->alternativeRows()[0], Qt::LeftButton);
    // The preparation has already run when the click returns, while the paste is still to come;
    // that is how the order is proved.
    EXPECT_EQ(calls, std::vector<std::string>{"prepare"});
    // The scheduler moves only when it is told to, so it is run on every turn of the event loop
    // until a replacement has been recorded.
    ASSERT_TRUE(testing::runEventsUntil([&] {
        scheduler.runUntilIdle();
        return !capture->replacements.empty();
    }));
    // Row 0 of the alternatives is the first alternative, not the lead, and it goes back to the
    // application the shortcut was pressed in.
    EXPECT_EQ(capture->replacements.front().first, panelSamples::firstAlternative);
    EXPECT_EQ(capture->replacements.front().second, notes);
}

// An arriving answer is redrawn at most once per frame, on the scheduler's clock, with all the
// text received by then; its first update and its end are drawn at once.
TEST_F(AssistPanelRootViewTest, AnArrivingAnswerIsRedrawnAtMostOncePerFrameAndItsEndAtOnce) {
    root();
    const std::string answer = panelSamples::writingAnswerJson();
    // Sends only the part after `sent`, then waits until the model holds the whole text up to the
    // marker. With 100 bytes sent and a marker ending at 250 it sends 150 and waits for a size of
    // 250. The text has then certainly reached the model, so a view still pending is holding it
    // back on purpose.
    const auto sendUpTo = [&](std::size_t& sent, std::string_view marker) {
        const std::size_t end = cutAfter(answer, marker).size();
        llm->send(0, answer.substr(sent, end - sent));
        sent = end;
        ASSERT_TRUE(testing::runEventsUntil([&] { return model.state().progress()->responseText.size() == end; }));
        settle();
    };
    // Looked up on every use, so the checks do not depend on the widgets surviving a redraw.
    const auto editorial = [&] { return qobject_cast<AssistAnswerView*>(root().panel().body())->editorial(); };

    capture->captures.push_back(testing::ScriptedCaptureService::succeeding(
        panelSamples::request(InteractionMode::writing).context));
    // Done by hand instead of through `pressAndStream`, which would finish the answer before the
    // frames could be watched.
    task_ = press(notes);
    scheduler.runUntilIdle();
    ASSERT_TRUE(awaitStream(0));
    ASSERT_TRUE(testing::runEventsUntil([&] { return model.state().kind() == AssistPanelViewState::Kind::streaming; }));
    settle();
    ASSERT_TRUE(qobject_cast<AssistAnswerView*>(root().panel().body()));
    // The first update is already drawn, though the clock has not moved: the view shows the
    // waiting labels.
    EXPECT_TRUE(editorial()->lead().leadText().isPending());

    std::size_t sent = 0;
    // Two updates within the frame that the first drawing opened. Both are in the model, and
    // neither may show yet.
    sendUpTo(sent, "hear your thoughts.\"");
    sendUpTo(sent, "Any thoughts?\"]");
    EXPECT_TRUE(editorial()->lead().leadText().isPending());
    // One millisecond short of a full frame nothing is drawn, and the next millisecond completes
    // it. That single redraw shows the lead and both alternatives, so it uses the latest text
    // rather than the update that started the wait.
    scheduler.advance(AssistPanelRootView::frameInterval - 1ms);
    EXPECT_TRUE(editorial()->lead().leadText().isPending());
    scheduler.advance(1ms);
    EXPECT_EQ(paragraphsOf(editorial()->lead().leadText()), QStringList{panelSamples::writingPrimary});
    EXPECT_EQ(editorial()->alternativeRows().size(), 2u);

    // A frame later the next update is drawn as it comes.
    scheduler.advance(AssistPanelRootView::frameInterval);
    sendUpTo(sent, "polite follow-up.\"");
    EXPECT_EQ(paragraphsOf(editorial()->lead().supportingText()), QStringList{panelSamples::writingExplanation});

    // The end does not wait for the frame.
    llm->send(0, answer.substr(sent));
    llm->finish(0);
    ASSERT_TRUE(testing::runEventsUntil([&] { return task_->isFinished(); }));
    auto* finished = qobject_cast<AssistAnswerView*>(root().panel().body());
    ASSERT_TRUE(finished && finished->card()->cardBlock());
    // A streamed card cannot be saved, so an enabled button proves that the finished answer is the
    // one drawn.
    EXPECT_TRUE(finished->card()->cardBlock()->saveButton().isEnabled());
}

TEST_F(AssistPanelRootViewTest, ThePinTogglesAndOpenSettingsClosesThePanelAfterwards) {
    // Two clicks from the unpinned start: the first reports "pinned", the second "unpinned", and
    // the root view ends up where it began.
    QTest::mouseClick(&root().panel().pinButton(), Qt::LeftButton);
    QTest::mouseClick(&root().panel().pinButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"pinned", "unpinned"}));
    EXPECT_FALSE(root().isPinned());

    calls.clear();
    // The view already exists, so it has to take the new provider from the store. The answer still
    // streams to its end, but with a live selection the prompt is shown in its place.
    settings.updateLLM([](MirvelLLMSettings& llm) { llm.selectedProvider = LLMProviderKind::preview; });
    pressAndStream(panelSamples::writingAnswerJson());
    auto* prompt = qobject_cast<ModelConfigurationPromptSection*>(root().panel().body());
    ASSERT_TRUE(prompt);
    QTest::mouseClick(&prompt->openSettingsButton(), Qt::LeftButton);
    // The settings are opened first and the panel is closed second, both from a single click.
    EXPECT_EQ(calls, (std::vector<std::string>{"settings", "close"}));
}

}  // namespace
}  // namespace mirvel
