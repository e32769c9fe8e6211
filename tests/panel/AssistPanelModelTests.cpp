/*
 * Exercises the model behind the assist panel from the capture through the streamed answer to
 * pasting a rewrite and saving a card, with scripted capture, language model, repository and sync.
 * Captures and pastes run on a virtual clock that the test advances, while answers are sent piece
 * by piece and reach the model through the event loop, which runEventsUntil turns. A flow begins
 * with beginShortcutFlow(), and its generation goes along with the capture and the run; once a
 * newer flow has begun, the older one may no longer write its results. The tests therefore care
 * about order: which flow began last, what has been delivered and whose answer is shown.
 */
#include "PanelModelFixture.h"
#include "environment/CardChangeNotifier.h"
#include "panel/model/InterruptedAnswerError.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using namespace mirvel::testing;
using Kind = AssistPanelViewState::Kind;
using CaptureKind = ContextCaptureError::Kind;

class AssistPanelModelTest : public ::testing::Test, protected PanelModelFixture {
protected:
    // Waits for producers that are still running, so that none reaches into a later test. One that
    // never ends fails the test after five seconds.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s)); }

    // Begins a flow and runs only its capture to the end on the virtual clock.
    std::optional<SelectionContext> captureNow(std::optional<RunningApplication> source) {
        std::optional<SelectionContext> result;
        const auto task = MainTask::start([&](CancellationFlag flag) -> QCoro::Task<void> {
            // The generation is taken inside the task, right before the capture, which makes this
            // flow the newest and any earlier one overtaken.
            const auto generation = model.beginShortcutFlow();
            result = co_await model.captureSelection(source, generation, flag);
        });
        scheduler.runUntilIdle();
        // The coroutine writes to result by reference, so it has to be over before this function
        // returns.
        EXPECT_TRUE(task.isFinished());
        return result;
    }

    // A whole press whose answer arrives as the text.
    void pressAndAnswer(std::optional<RunningApplication> source, SelectionContext context,
                        std::string_view text = answerWithCard) {
        // The number of streams so far is the index of the one this press will open: 0 for the
        // first press, 1 for the second. That lets a test call this helper repeatedly.
        const std::size_t run = llm->streamCount();
        const auto task = pressUntilAnswering(run, std::move(source), std::move(context));
        llm->send(run, std::string(text));
        llm->finish(run);
        // A failed assertion leaves only this helper and not the calling test, which goes on with
        // its next line.
        ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));
    }

    // Two distinct applications, so that a test can tell which of them a capture or a paste was
    // aimed at.
    const RunningApplication notes = application(100, "Notes");
    const RunningApplication mail = application(200, "Mail");
};

TEST_F(AssistPanelModelTest, CapturesRecordTheirResultAndNotifyOnlyRealChanges) {
    ModelSignals notified(model);
    // Used up in order, one entry for each captureNow() below.
    capture->captures = {ScriptedCaptureService::failing(CaptureKind::unsupportedAppState),
                         ScriptedCaptureService::failingWithOther("The display went away."),
                         ScriptedCaptureService::succeeding(selection("hello")),
                         ScriptedCaptureService::succeeding(selection("hello"))};

    EXPECT_EQ(captureNow(notes), std::nullopt);
    EXPECT_EQ(model.lastCaptureError(), CaptureKind::unsupportedAppState);
    EXPECT_EQ(model.lastCaptureFailureMessage(), ContextCaptureError::userFacingText(CaptureKind::unsupportedAppState));
    EXPECT_EQ(model.lastCaptureSourceApplication(), notes);
    // The whole map is compared, so a signal missing from it is one that must not have fired: a
    // failed capture does not announce a context.
    EXPECT_EQ(notified.counts(), (std::map<std::string, int>{{"shortcutFlowGeneration", 1},
                                                             {"lastCaptureSourceApplication", 1},
                                                             {"lastCaptureFailureMessage", 1},
                                                             {"lastCaptureError", 1}}));

    // An error of another type leaves no capture error, only its description.
    EXPECT_EQ(captureNow(notes), std::nullopt);
    EXPECT_EQ(model.lastCaptureError(), std::nullopt);
    EXPECT_EQ(model.lastCaptureFailureMessage(), "The display went away.");

    // The counts add up until reset, and the second capture's signals are not of interest here.
    notified.reset();
    EXPECT_EQ(captureNow(notes), selection("hello"));
    EXPECT_EQ(model.currentContext(), selection("hello"));
    EXPECT_TRUE(model.hasLiveCapturedContext());
    EXPECT_EQ(model.lastCaptureFailureMessage(), std::nullopt);
    EXPECT_EQ(model.state(), AssistPanelViewState::idle());
    // lastCaptureError is absent because the second failure had already emptied it, and
    // lastCaptureSourceApplication because the source is Notes each time.
    EXPECT_EQ(notified.counts(), (std::map<std::string, int>{{"shortcutFlowGeneration", 1},
                                                             {"currentContext", 1},
                                                             {"hasLiveCapturedContext", 1},
                                                             {"lastCaptureFailureMessage", 1}}));

    // The same capture again stores equal values and tells nobody but the generation's readers.
    notified.reset();
    EXPECT_EQ(captureNow(notes), selection("hello"));
    EXPECT_EQ(notified.counts(), (std::map<std::string, int>{{"shortcutFlowGeneration", 1}}));
}

TEST_F(AssistPanelModelTest, ACaptureOvertakenByANewerFlowOrCancelledWritesNothing) {
    // The first capture takes 50 ms of virtual time and the second fails at once, so the older
    // flow ends after the newer one.
    capture->captures = {ScriptedCaptureService::succeeding(selection("first"), 50ms),
                         ScriptedCaptureService::failing(CaptureKind::missingSelection)};
    std::optional<SelectionContext> first;
    const auto older = MainTask::start([&](CancellationFlag flag) -> QCoro::Task<void> {
        const auto generation = model.beginShortcutFlow();
        first = co_await model.captureSelection(notes, generation, flag);
    });
    // Lets the older flow take its generation and enter its capture before the newer flow begins.
    // Begun the other way round, it would be the newest itself.
    scheduler.advance(1ms);
    // Runs the clock until idle, which also carries the older capture past its 50 ms. Its success
    // is thus reported last and must still be dropped.
    EXPECT_EQ(captureNow(mail), std::nullopt);
    ASSERT_TRUE(older.isFinished());
    EXPECT_EQ(first, std::nullopt);
    EXPECT_EQ(model.currentContext(), std::nullopt);
    // The error and the source are the newer flow's; the late success has neither cleared nor
    // replaced them.
    EXPECT_EQ(model.lastCaptureError(), CaptureKind::missingSelection);
    EXPECT_EQ(model.lastCaptureSourceApplication(), mail);

    const auto cancelled = MainTask::start([&](CancellationFlag flag) -> QCoro::Task<void> {
        const auto generation = model.beginShortcutFlow();
        co_await model.captureSelection(notes, generation, flag);
    });
    // No newer flow exists this time, so it is the cancellation alone that has to keep the result
    // out.
    cancelled.cancel();
    scheduler.runUntilIdle();
    EXPECT_EQ(model.currentContext(), std::nullopt);
    EXPECT_FALSE(model.hasLiveCapturedContext());
}

TEST_F(AssistPanelModelTest, ARunShowsEveryEventAndThenTheFinishedAnswer) {
    const auto task = pressUntilAnswering(0, notes, selection("hello"));
    ASSERT_TRUE(runEventsUntil([&] { return model.state().kind() == Kind::streaming; }));
    // The panel shows streaming before any text has come, with the request already attached.
    EXPECT_TRUE(model.state().progress()->responseText.empty());
    EXPECT_EQ(model.state().progress()->request->context, selection("hello"));

    // Twelve characters cut the answer off in the middle, which shows that the text is passed on
    // as it arrives and not only once it can be read as a whole.
    const std::string_view head = answerWithCard.substr(0, 12);
    llm->send(0, std::string(head));
    ASSERT_TRUE(runEventsUntil([&] { return !model.state().progress()->responseText.empty(); }));
    EXPECT_EQ(model.state().progress()->responseText.str(), head);

    ASSERT_TRUE(answer(0, answerWithCard.substr(head.size())));
    EXPECT_EQ(model.state().outcome()->request.context, selection("hello"));
    ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));
}

// Every progress holds all the text so far, so what arrived while the main thread was busy is
// shown as its newest progress alone, and the finished answer still comes after it.
TEST_F(AssistPanelModelTest, ARunThatArrivedWhileTheMainThreadWasBusyShowsOnlyItsAnswer) {
    const auto task = pressUntilAnswering(0, notes, selection("hello"));
    ASSERT_TRUE(runEventsUntil([&] { return model.state().kind() == Kind::streaming; }));
    std::vector<AssistPanelViewState> shown;
    // Connected only after streaming has begun, so the change into that state is not counted.
    QObject::connect(&model, &AssistPanelModel::stateChanged, &model, [&] { shown.push_back(model.state()); });

    // Sends the answer ten characters at a time without letting the event loop turn, as if the
    // main thread were busy.
    for (std::size_t offset = 0; offset < answerWithCard.size(); offset += 10) {
        llm->send(0, std::string(answerWithCard.substr(offset, 10)));
    }
    llm->finish(0);
    // Blocks until the producer has delivered everything and only then lets events run. Turning
    // the event loop here could show some of the progress on the way, and the count below would no
    // longer be one.
    ASSERT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
    ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));

    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].kind(), Kind::loaded);
    EXPECT_EQ(shown[0].outcome()->request.context, selection("hello"));
}

TEST_F(AssistPanelModelTest, AFailedStreamShowsItsErrorText) {
    const auto task = pressUntilAnswering(0, notes, selection("hello"));
    llm->fail(0, "The server returned HTTP 500.");
    ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));
    EXPECT_EQ(model.state(), AssistPanelViewState::failed("The server returned HTTP 500."));
}

TEST_F(AssistPanelModelTest, AStreamThatEndsWithoutItsAnswerFailsAsAnUnreadableAnswer) {
    // A model of its own, since the fixture's model is tied to a client that the test scripts. The
    // run is started directly with a context, so no capture takes part.
    AssistPanelModel interrupted(answeringWith(std::make_shared<InterruptedLLMClient>()), repository, sync, capture,
                                 std::make_shared<FixedClock>(), log);
    bool finished = false;
    MainTask::start([&](CancellationFlag flag) -> QCoro::Task<void> {
        const auto generation = interrupted.beginShortcutFlow();
        co_await interrupted.runAssistance(selection("hello"), notes, generation, flag);
        finished = true;
    });
    ASSERT_TRUE(runEventsUntil([&] { return finished; }));
    // A stream that just stops brings neither an answer nor an error, and the model has to turn
    // that into a failure or the panel would stay streaming.
    EXPECT_EQ(interrupted.state(), AssistPanelViewState::failed("Mirvel could not understand the model response."));
}

TEST_F(AssistPanelModelTest, AnOvertakenRunStopsAtItsNextEventAndItsAbandonedStreamCanBeEnded) {
    const auto task = pressUntilAnswering(0, notes, selection("hello"));
    // One character is enough to have text on show, which the later checks compare against.
    llm->send(0, "{");
    ASSERT_TRUE(runEventsUntil([&] { return model.state().kind() == Kind::streaming && !model.state().progress()->responseText.empty(); }));
    const AssistPanelViewState shown = model.state();

    // The run's own streaming state is not abandoned while its flow is the newest.
    model.endAbandonedStream();
    EXPECT_EQ(model.state(), shown);

    // From here the older run is overtaken, but it finds out only when its next event arrives,
    // which is why another piece is sent.
    model.beginShortcutFlow();
    llm->send(0, "\"meaning\"");
    ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));
    // The piece that ended the run was not added to the text.
    EXPECT_EQ(model.state(), shown);
    // The cancellation may reach the client after the task has finished, so it is waited for and
    // not checked at once.
    EXPECT_TRUE(runEventsUntil([&] { return llm->wasCancelled(0); }));

    // The newer flow ended without an answer of its own: the older one must not spin forever.
    model.endAbandonedStream();
    EXPECT_EQ(model.state(), AssistPanelViewState::failed(InterruptedAnswerError().message()));
}

TEST_F(AssistPanelModelTest, EndingAnAbandonedStreamLeavesFinishedAnswersAlone) {
    pressAndAnswer(notes, selection("hello"));
    const AssistPanelViewState loaded = model.state();
    model.beginShortcutFlow();
    // The flow is overtaken just as in the test above, but its state is loaded and not streaming,
    // so there is nothing to end.
    model.endAbandonedStream();
    EXPECT_EQ(model.state(), loaded);
}

TEST_F(AssistPanelModelTest, ACaptureFailureShowsItsMessageOrTheDefaultText) {
    ModelSignals notified(model);
    // No capture has been tried yet, so there is no message to show and the default text stands
    // in.
    model.showCaptureFailure();
    EXPECT_EQ(model.state(), AssistPanelViewState::failed("Mirvel could not capture any selected text from the current app."));

    capture->captures = {ScriptedCaptureService::failingWithOther("The display went away.")};
    captureNow(notes);
    model.showCaptureFailure();
    EXPECT_EQ(model.state(), AssistPanelViewState::failed("The display went away."));
    EXPECT_FALSE(model.hasLiveCapturedContext());
}

TEST_F(AssistPanelModelTest, ReplacementIsOfferedOnlyForALiveWritableSelectionOfAKnownApplication) {
    struct Case {
        const char* name;
        std::optional<RunningApplication> source;
        SelectionEditability editability;
        bool capturesNothingAfterwards;
        bool expected;
    };
    const Case cases[] = {
        {"editable", notes, SelectionEditability::editable, false, true},
        {"unknown editability", notes, SelectionEditability::unknown, false, true},
        {"read-only element", notes, SelectionEditability::readOnly, false, false},
        {"no source application", std::nullopt, SelectionEditability::editable, false, false},
        {"a later capture failed", notes, SelectionEditability::editable, true, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case has a fixture of its own, so no answer or selection carries over from the case
        // before, and its first stream has index 0.
        PanelModelFixture fresh;
        const std::size_t run = 0;
        fresh.capture->captures = {ScriptedCaptureService::succeeding(selection("hello", each.editability))};
        const auto task = fresh.press(each.source);
        // The capture ends on the virtual clock first; only then can the stream be opened that the
        // next line waits for.
        fresh.scheduler.runUntilIdle();
        ASSERT_TRUE(fresh.awaitStream(run));
        ASSERT_TRUE(fresh.answer(run, answerWithCard));
        ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));
        if (each.capturesNothingAfterwards) {
            // The one scripted capture is used up, so this press gets no selection, and replacing
            // must no longer be offered even though the first press had made it possible.
            fresh.press(each.source);
            fresh.scheduler.runUntilIdle();
        }
        EXPECT_EQ(fresh.model.canReplaceSelection(), each.expected);
    }
}

TEST_F(AssistPanelModelTest, ARewriteIsPastedTrimmedAndABlankOneNotAtAll) {
    pressAndAnswer(notes, selection("hello"));
    ASSERT_TRUE(model.canReplaceSelection());

    std::vector<bool> results;
    const auto replace = [&](std::string text) {
        MainTask::start([&, text](CancellationFlag) -> QCoro::Task<void> {
            results.push_back(co_await model.replaceSelection(text));
        });
        scheduler.runUntilIdle();
    };
    // Blank includes U+2028, the Unicode line separator, so trimming has to know more than the
    // ASCII spaces.
    replace(" \n\u2028 ");
    replace("  Could you send it today?\n");
    // Set only now, so it is the third call that fails.
    capture->replacementFailure = ContextCaptureError::Kind::replacementFailed;
    replace("Thanks");

    EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
    // Three calls but two pastes: the blank text never reached the capture service, while the
    // failing one did.
    ASSERT_EQ(capture->replacements.size(), 2u);
    EXPECT_EQ(capture->replacements[0].first, "Could you send it today?");
    EXPECT_EQ(capture->replacements[0].second, notes);
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().level, LogLevel::error);
    EXPECT_EQ(log.entries().back().message,
              "Replacing the selection failed: " +
                  std::string(ContextCaptureError::userFacingText(CaptureKind::replacementFailed)));
}

// The panel tells why a rewrite did not go in, until the next try or the next answer; the
// replacement is given the selection as captured, to tell whether it is still there.
// The user selected the words with a space or a line break at an end: the rewrite replaces the
// words, and what was at the ends stays where it was.
TEST_F(AssistPanelModelTest, ARewriteGoesBackBetweenTheEdgesTheSelectionHad) {
    for (const SelectionEdges& edges : {SelectionEdges{"", " "}, SelectionEdges{" ", ""}, SelectionEdges{"", "\n"},
                                        SelectionEdges{"\t", "\r\n\r\n"}}) {
        SCOPED_TRACE(edges.leading + "|" + edges.trailing);
        auto selected = selection("bravo charlie");
        selected.selectionEdges = edges;
        pressAndAnswer(notes, selected);
        // All cases share one model and one service, so the paste of the case before has to go
        // first.
        capture->replacements.clear();

        // The space and the line break around REWRITE are the answer's own and are dropped; only
        // the edges of the selection are put back.
        MainTask::start([&](CancellationFlag) -> QCoro::Task<void> { co_await model.replaceSelection(" REWRITE\n"); });
        scheduler.runUntilIdle();

        ASSERT_EQ(capture->replacements.size(), 1u);
        // For the last case, a tab before and two CRLF breaks after, the pasted text is
        // "\tREWRITE\r\n\r\n".
        EXPECT_EQ(capture->replacements[0].first, edges.leading + "REWRITE" + edges.trailing);
    }
}

TEST_F(AssistPanelModelTest, AFailedRewriteKeepsWhyUntilTheNextTryOrAnswer) {
    pressAndAnswer(notes, selection("hello there"));
    const auto replace = [&] {
        MainTask::start([&](CancellationFlag) -> QCoro::Task<void> { co_await model.replaceSelection("Hi there"); });
        scheduler.runUntilIdle();
    };
    capture->replacementFailure = CaptureKind::selectionChanged;
    replace();
    EXPECT_EQ(model.lastReplacementFailureMessage(),
              std::string(ContextCaptureError::userFacingText(CaptureKind::selectionChanged)));
    // The service receives an optional selection, so it has to be present before its text is
    // compared.
    ASSERT_TRUE(capture->capturedSelections.back());
    EXPECT_EQ(capture->capturedSelections.back()->selectedText, Text("hello there"));
    EXPECT_EQ(model.state().kind(), AssistPanelViewState::Kind::loaded) << "the answer stays";

    // With the failure gone the same rewrite succeeds, and the success clears the message.
    capture->replacementFailure.reset();
    replace();
    EXPECT_EQ(model.lastReplacementFailureMessage(), std::nullopt);

    capture->replacementFailure = CaptureKind::rewriteNotTaken;
    replace();
    ASSERT_TRUE(model.lastReplacementFailureMessage());
    // No further try is made here: the new answer alone has to clear the message.
    pressAndAnswer(notes, selection("again"));
    EXPECT_EQ(model.lastReplacementFailureMessage(), std::nullopt);
}

// A paste refused because the selection was never confirmed whole would be refused again: the
// rewrite is left in the panel to be selected and copied, until the next answer.
TEST_F(AssistPanelModelTest, ARewriteRefusedOverAnUnconfirmedSelectionIsLeftToCopy) {
    auto unconfirmed = selection("hello there");
    unconfirmed.unconfirmed = true;
    pressAndAnswer(notes, unconfirmed);
    // An unconfirmed selection is still offered for replacing; the offer ends only once a paste
    // has been refused for that reason.
    ASSERT_TRUE(model.canReplaceSelection());

    capture->replacementFailure = CaptureKind::selectionNotConfirmed;
    MainTask::start([&](CancellationFlag) -> QCoro::Task<void> { co_await model.replaceSelection("Hi there"); });
    scheduler.runUntilIdle();
    ASSERT_TRUE(capture->capturedSelections.back());
    EXPECT_TRUE(capture->capturedSelections.back()->unconfirmed);
    EXPECT_EQ(model.lastReplacementFailureMessage(),
              std::string(ContextCaptureError::userFacingText(CaptureKind::selectionNotConfirmed)));
    // After selectionChanged in the test above another try could go through. This refusal
    // withdraws the offer instead, while the answer itself stays loaded.
    EXPECT_FALSE(model.canReplaceSelection());
    EXPECT_EQ(model.state().kind(), AssistPanelViewState::Kind::loaded) << "the answer stays";

    capture->replacementFailure.reset();
    // The withdrawal belongs to the answer it happened on, so a new selection and answer bring the
    // offer back.
    pressAndAnswer(notes, selection("hello again"));
    EXPECT_TRUE(model.canReplaceSelection());
}

TEST_F(AssistPanelModelTest, ARewriteGoesToTheApplicationOfTheAnswerShownWhileANewerCaptureAimsElsewhere) {
    pressAndAnswer(notes, selection("hello"));
    // Half a second of virtual time keeps the newer capture under way while the rewrite below is
    // pasted.
    capture->captures = {ScriptedCaptureService::succeeding(selection("other text"), 500ms)};
    press(mail);
    scheduler.advance(1ms);
    // The last capture already names Mail although the answer shown came from Notes. A paste that
    // went by the last capture would land in the wrong application.
    ASSERT_EQ(model.lastCaptureSourceApplication(), mail);
    ASSERT_TRUE(model.canReplaceSelection());

    MainTask::start([&](CancellationFlag) -> QCoro::Task<void> { co_await model.replaceSelection("Thanks"); });
    // Advances 10 ms and not until idle: at 11 of 500 ms the newer capture is still running, which
    // is the situation under test.
    scheduler.advance(10ms);
    ASSERT_EQ(capture->replacements.size(), 1u);
    EXPECT_EQ(capture->replacements[0].second, notes);

    // Once the newer answer is shown, its rewrites go to its own application.
    scheduler.runUntilIdle();
    ASSERT_TRUE(awaitStream(1));
    ASSERT_TRUE(answer(1, answerWithoutCard));
    MainTask::start([&](CancellationFlag) -> QCoro::Task<void> { co_await model.replaceSelection("Thanks"); });
    scheduler.runUntilIdle();
    ASSERT_EQ(capture->replacements.size(), 2u);
    EXPECT_EQ(capture->replacements[1].second, mail);
}

TEST_F(AssistPanelModelTest, SavingStoresANewCardEachTimeAndAnnouncesIt) {
    std::vector<Uuid> announced;
    QObject observer;
    // The notifier is shared and outlives the test. With the local observer as context, the
    // connection ends when observer is destroyed, which happens before announced is.
    QObject::connect(&CardChangeNotifier::shared(), &CardChangeNotifier::cardsDidChange, &observer,
                     [&](const Uuid& id) { announced.push_back(id); });

    // Nothing to save before an answer, nor from an answer without a card.
    model.saveCurrentCard();
    pressAndAnswer(notes, selection("hello"), answerWithoutCard);
    model.saveCurrentCard();
    EXPECT_TRUE(repository->fetchCards().empty());

    pressAndAnswer(notes, selection("hello"));
    model.saveCurrentCard();
    model.saveCurrentCard();
    // Lets announcements that are still queued arrive before they are counted.
    QCoreApplication::processEvents();
    const auto cards = repository->fetchCards();
    // Saving the same answer twice stores two cards and not one that is overwritten. The model
    // remembers the id announced last.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(announced.size(), 2u);
    EXPECT_EQ(model.lastSavedCardID(), announced.back());
    EXPECT_EQ(cards[0].createdAt, Instant{720000000});

    // A new run forgets the saved card.
    pressAndAnswer(notes, selection("again"));
    EXPECT_EQ(model.lastSavedCardID(), std::nullopt);
}

TEST_F(AssistPanelModelTest, AFailedSaveShowsTheStoreErrorAndAnnouncesNothing) {
    std::vector<Uuid> announced;
    QObject observer;
    QObject::connect(&CardChangeNotifier::shared(), &CardChangeNotifier::cardsDidChange, &observer,
                     [&](const Uuid& id) { announced.push_back(id); });
    pressAndAnswer(notes, selection("hello"));
    // The answer has already arrived, so it is only the save that fails, and its error text takes
    // the place of the answer in the panel.
    repository->saveFailure = "The disk is full.";
    model.saveCurrentCard();
    // An announcement could be queued, so the event loop turns once before the list is expected to
    // be empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.state(), AssistPanelViewState::failed("The disk is full."));
    EXPECT_EQ(model.lastSavedCardID(), std::nullopt);
    EXPECT_TRUE(announced.empty());
}

TEST_F(AssistPanelModelTest, ASaveThatEndsAfterANewerAnswerIsShownDoesNotMarkThatAnswerSaved) {
    std::vector<Uuid> announced;
    QObject observer;
    QObject::connect(&CardChangeNotifier::shared(), &CardChangeNotifier::cardsDidChange, &observer,
                     [&](const Uuid& id) { announced.push_back(id); });
    pressAndAnswer(notes, selection("hello"));
    // The hook runs while saveCurrentCard() is still in its sync step, and takes a whole second
    // press to its end there. When the save goes on, another answer is on show.
    sync->duringSync = [&] {
        sync->duringSync = nullptr;
        pressAndAnswer(notes, selection("newer"));
    };
    model.saveCurrentCard();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.state().outcome()->request.context, selection("newer"));
    // The older card is stored and announced once, but the saved id speaks for the answer on show,
    // which has not been saved, so it stays empty.
    EXPECT_EQ(model.lastSavedCardID(), std::nullopt);
    EXPECT_EQ(announced.size(), 1u);
}

}  // namespace
}  // namespace mirvel
