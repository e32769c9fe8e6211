/*
 * Runs whole shortcut flows through the controller and checks what each leaves behind: log lines,
 * window and peek calls, and the model's state. A flow asks for permissions, captures the
 * selection and then streams an answer. The capture needs the scheduler to run and the answer
 * needs the event loop, so tests alternate between the two. A newer press makes an older flow
 * stale, which the older one finds out when it next resumes, after its capture or at its next
 * chunk.
 */
#include "PanelControllerFixture.h"
#include "panel/model/InterruptedAnswerError.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using namespace mirvel::testing;
using Calls = std::vector<std::string>;
using CaptureKind = ContextCaptureError::Kind;
using Kind = AssistPanelViewState::Kind;

// The controller's flow, pressed as the shortcut service does.
struct FlowBench : PanelControllerFixture {
    // The flow runs up to its first wait before this returns, so one that ends at the permission
    // prompt is finished already.
    MainTask press(std::optional<RunningApplication> source) {
        return MainTask::start([this, source](CancellationFlag flag) -> QCoro::Task<void> {
            co_await controller.runShortcutFlow(source, flag);
        });
    }

    // The flow's own log lines, in order.
    Calls flowLines() const {
        Calls lines;
        // The desktop's log is shared with other parts, so lines are picked by their opening words
        // and unrelated messages cannot break a comparison.
        for (const auto& message : simulated->desktop.log.messages()) {
            if (message.starts_with("Shortcut flow") || message.starts_with("Selection capture") ||
                message.starts_with("Ignoring stale")) {
                lines.push_back(message);
            }
        }
        return lines;
    }

    // A press whose answer is still arriving: its first chunk is shown.
    MainTask pressWithAnswerArriving(std::size_t run) {
        capture->captures.push_back(ScriptedCaptureService::succeeding(selection("hello")));
        auto task = press(notes);
        scheduler().runUntilIdle();
        // Sending to a stream that has not begun would throw, so its start is awaited first.
        EXPECT_TRUE(runEventsUntil([&] { return llm->streamCount() > run; }));
        // One brace is enough to bring the model into its streaming state. It is now part of the
        // answer, so whoever completes this stream must send the rest without it.
        llm->send(run, "{");
        EXPECT_TRUE(runEventsUntil([&] { return controller.model().state().kind() == Kind::streaming; }));
        return task;
    }

    bool answer(std::size_t run, std::string_view text) { return answerStream(*llm, controller.model(), run, text); }

    const RunningApplication notes = application(100, "Notes");
};

class ShortcutFlowTest : public ::testing::Test, protected FlowBench {
protected:
    // Producers may still be unwinding when the test body ends. Waiting here keeps them from
    // running into the next test, and one that stays blocked on a step for 5 seconds fails this
    // one.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s)); }
};

TEST_F(ShortcutFlowTest, WithoutPermissionTheFlowEndsAfterThePromptAndShowsNothing) {
    capture->permissions.missingPermissions = {CaptureKind::accessibilityPermissionDenied};
    capture->permissions.promptRequested = true;
    const auto task = press(notes);
    // Finished without running the scheduler, so the flow did not wait for anything.
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(flowLines(), (Calls{"Shortcut flow started. Source application: Notes.",
                                  "Shortcut flow triggered a permissions prompt and is waiting for the next invocation."}));
    EXPECT_TRUE(capture->capturedApplications.empty());
    EXPECT_TRUE(window().calls.empty());
    EXPECT_TRUE(peek->calls.empty());
    // The press counts as a new generation even though it went no further than the prompt.
    EXPECT_EQ(controller.model().shortcutFlowGeneration(), 1);
}

TEST_F(ShortcutFlowTest, EachCaptureOutcomeLeadsToThePanelThePeekOrAFailure) {
    struct Case {
        const char* name;
        ScriptedCaptureService::Capture capture;
        bool pinned;
        std::optional<RunningApplication> source;
        Calls windowCalls;
        Calls peekCalls;
        Calls lines;
        std::optional<std::string> failure;
    };
    // With no name to print, the log says "none", just as it does when there is no application at
    // all.
    const RunningApplication unnamed{.processIdentifier = 7};
    // Finding nothing leads to the peek, and the panel is ordered out unless it is pinned, hence
    // the empty window calls of the second case. Real failures hide the peek and bring the panel
    // to the front without making it key. Every script keeps the default duration, so each line
    // says 10 ms.
    const Case cases[] = {
        {"nothing selected", ScriptedCaptureService::failing(CaptureKind::missingSelection), false, notes, {"out"},
         {"show passive"},
         {"Shortcut flow started. Source application: Notes.", "Selection capture finished in 10 ms. Success: false.",
          "Shortcut flow presented the learning peek after 10 ms."}},
        {"no application owns the selection, pinned", ScriptedCaptureService::failing(CaptureKind::missingFrontmostApp),
         true, std::nullopt, {}, {"show passive"},
         {"Shortcut flow started. Source application: none.", "Selection capture finished in 10 ms. Success: false.",
          "Shortcut flow presented the learning peek after 10 ms."}},
        {"capture unsupported", ScriptedCaptureService::failing(CaptureKind::unsupportedAppState), false, unnamed,
         {"front"}, {"hide", "hide"},
         {"Shortcut flow started. Source application: none.", "Selection capture finished in 10 ms. Success: false.",
          "Shortcut flow failed to capture selection after 10 ms."},
         std::string(ContextCaptureError::userFacingText(CaptureKind::unsupportedAppState))},
        {"another error", ScriptedCaptureService::failingWithOther("The display went away."), false, notes, {"front"},
         {"hide", "hide"},
         {"Shortcut flow started. Source application: Notes.", "Selection capture finished in 10 ms. Success: false.",
          "Shortcut flow failed to capture selection after 10 ms."},
         "The display went away."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A new fixture for each case, because calls, log lines and pinning would otherwise carry
        // over.
        PanelControllerFixture fresh;
        fresh.controller.setPinned(each.pinned);
        fresh.capture->captures = {each.capture};
        const auto task = MainTask::start([&](CancellationFlag flag) -> QCoro::Task<void> {
            co_await fresh.controller.runShortcutFlow(each.source, flag);
        });
        // No case reaches the language model, so the scheduler alone brings the flow to its end.
        // It has to end within this pass, as the task refers to `fresh` by reference.
        fresh.scheduler().runUntilIdle();
        ASSERT_TRUE(task.isFinished());
        EXPECT_EQ(fresh.window().calls, each.windowCalls);
        EXPECT_EQ(fresh.peek->calls, each.peekCalls);
        Calls lines;
        for (const auto& message : fresh.log().messages()) {
            if (message.starts_with("Shortcut flow") || message.starts_with("Selection capture")) lines.push_back(message);
        }
        EXPECT_EQ(lines, each.lines);
        if (each.failure) {
            EXPECT_EQ(fresh.controller.model().state(), AssistPanelViewState::failed(*each.failure));
        }
        // Showing the peek is an ordinary outcome and ends on an info line; only the two failures
        // end on an error.
        EXPECT_EQ(fresh.log().entries().back().level, each.failure ? LogLevel::error : LogLevel::info);
    }
}

TEST_F(ShortcutFlowTest, ACapturedSelectionIsAnsweredInThePassivelyPresentedPanel) {
    const auto task = pressWithAnswerArriving(0);
    EXPECT_EQ(peek->calls, (Calls{"hide", "hide"}));
    EXPECT_EQ(window().calls, Calls{"front"});
    // The opening brace went out with the first chunk, so the rest starts at the second character.
    ASSERT_TRUE(answer(0, std::string(answerWithCard).substr(1)));
    ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));
    // The virtual clock stands still while the answer arrives through the event loop, so the whole
    // flow still reports the 10 ms of its capture.
    EXPECT_EQ(flowLines(), (Calls{"Shortcut flow started. Source application: Notes.",
                                  "Selection capture finished in 10 ms. Success: true.",
                                  "Shortcut flow completed in 10 ms."}));
}

TEST_F(ShortcutFlowTest, APressDuringTheCaptureOfAnotherLeavesOnlyTheNewerOne) {
    // The first capture ends at 50 ms. The second starts at 5 ms and ends at 15 ms, so the newer
    // flow is done long before the older one wakes up and finds itself stale.
    capture->captures = {ScriptedCaptureService::succeeding(selection("first"), 50ms),
                         ScriptedCaptureService::failing(CaptureKind::missingSelection)};
    const auto first = press(notes);
    scheduler().advance(5ms);
    const auto second = press(notes);
    scheduler().runUntilIdle();
    ASSERT_TRUE(first.isFinished());
    ASSERT_TRUE(second.isFinished());
    // The stale flow logs no line for its finished capture, and although that capture succeeded,
    // no stream is opened for it.
    EXPECT_EQ(flowLines(), (Calls{"Shortcut flow started. Source application: Notes.",
                                  "Shortcut flow started. Source application: Notes.",
                                  "Selection capture finished in 10 ms. Success: false.",
                                  "Shortcut flow presented the learning peek after 10 ms.",
                                  "Ignoring stale shortcut flow after selection capture."}));
    EXPECT_EQ(llm->streamCount(), 0u);
}

TEST_F(ShortcutFlowTest, APressDuringAnAnswerStopsThatAnswerWithoutACompletionLine) {
    const auto first = pressWithAnswerArriving(0);
    capture->captures = {ScriptedCaptureService::succeeding(selection("second"))};
    const auto second = press(notes);
    // The older run is waiting for a chunk and needs one more to resume and see that it has been
    // replaced.
    llm->send(0, "\"meaning\"");
    // The second capture is still asleep here, as the scheduler has not run since the second
    // press, so the older run ends before the newer answer begins.
    ASSERT_TRUE(runEventsUntil([&] { return first.isFinished(); }));
    scheduler().runUntilIdle();
    ASSERT_TRUE(runEventsUntil([&] { return llm->streamCount() > 1; }));
    // Stream 1 has been sent nothing yet, so it gets the answer whole, opening brace included.
    ASSERT_TRUE(answer(1, answerWithCard));
    ASSERT_TRUE(runEventsUntil([&] { return second.isFinished(); }));
    EXPECT_EQ(controller.model().state().outcome()->request.context, selection("second"));
    const Calls lines = flowLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Ignoring stale shortcut flow after assistance stream."), 1);
    // Two presses and a single completion line: the replaced flow must not report that it
    // completed.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("Shortcut flow completed"); }), 1);
}

TEST_F(ShortcutFlowTest, AnAnswerAbandonedByAPressThatShowsNoAnswerOfItsOwnStopsSpinning) {
    struct Case {
        const char* name;
        std::function<void(FlowBench&)> script;
    };
    // Neither press opens a stream that would replace the streaming state. The second case is
    // pinned because an unpinned panel would be ordered out, whereas a pinned one stays in view
    // with the abandoned answer.
    const Case cases[] = {
        {"the newer press asks for permission",
         [](FlowBench& test) { test.capture->permissions.missingPermissions = {CaptureKind::accessibilityPermissionDenied}; }},
        {"the newer press finds nothing selected while pinned",
         [](FlowBench& test) {
             test.controller.setPinned(true);
             test.capture->captures = {ScriptedCaptureService::failing(CaptureKind::missingSelection)};
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        FlowBench test;
        const auto first = test.pressWithAnswerArriving(0);
        each.script(test);
        const auto second = test.press(test.notes);
        test.scheduler().runUntilIdle();
        ASSERT_TRUE(second.isFinished());
        // The state has ended before the older run receives another chunk, so ending it is the
        // newer press's work and does not depend on the older stream.
        EXPECT_EQ(test.controller.model().state(), AssistPanelViewState::failed(InterruptedAnswerError().message()));
        // The older run stops at its next chunk and leaves the ended state alone.
        test.llm->send(0, "\"meaning\"");
        ASSERT_TRUE(runEventsUntil([&] { return first.isFinished(); }));
        EXPECT_EQ(test.controller.model().state().kind(), Kind::failed);
    }
}

// Choosing a rewrite hides a transient panel so the source gets its focus back; when the rewrite
// cannot go in, the panel comes back without the focus and says why.
TEST_F(ShortcutFlowTest, APanelHiddenForARewriteComesBackPassivelyWhenTheRewriteFails) {
    const auto task = pressWithAnswerArriving(0);
    ASSERT_TRUE(answer(0, answerWithoutCard));
    ASSERT_TRUE(runEventsUntil([&] { return task.isFinished(); }));
    // Success goes first, so the failure message checked after the loop comes from the second
    // pass. The panel is still hidden when that pass begins.
    for (const auto failure : {std::optional<CaptureKind>(), std::optional(CaptureKind::selectionChanged)}) {
        SCOPED_TRACE(failure ? "failing" : "succeeding");
        capture->replacementFailure = failure;
        controller.prepareForRewriteReplacement();
        ASSERT_FALSE(window().shown);
        // Drops the calls made while hiding, so what is compared below comes from the replacement
        // alone.
        window().calls.clear();
        MainTask::start([&](CancellationFlag) -> QCoro::Task<void> { co_await controller.model().replaceSelection("Hi"); });
        // Lets the 5 ms of the scripted replacement pass; its failure is thrown after that wait.
        scheduler().runUntilIdle();
        EXPECT_EQ(window().shown, failure.has_value());
        // "front" rather than "front+key": the panel returns without taking the focus from the
        // source.
        EXPECT_EQ(window().calls, failure ? Calls{"front"} : Calls{});
    }
    EXPECT_EQ(controller.model().lastReplacementFailureMessage(),
              std::string(ContextCaptureError::userFacingText(CaptureKind::selectionChanged)));
}

}  // namespace
}  // namespace mirvel
