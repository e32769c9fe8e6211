/*
 * Runs selection capture against a simulated desktop and checks which text wins, what is logged
 * and how much simulated time passes. A capture test sets up a CaptureDesktop, focuses an element
 * or scripts what a copy yields, starts the task, then calls runUntilIdle; the outcome can be read
 * only after that, since the waits inside a capture end only when the scheduler runs. Later tests
 * call the stabilization decisions, the readiness check and the source lookup directly, with no
 * scheduler. Expected log lines hold exact milliseconds, so changing a delay in the capture breaks
 * them.
 */
#include "CaptureTestSupport.h"

#include "capture/LiveContextCaptureBackend.h"
#include "capture/SelectionStabilization.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::CaptureDesktop;
using testing::errorKind;
using testing::start;
using E = SelectionEditability;

// Simulated time, not wall time: it moves only as the scheduler runs. Reading it as time since the
// epoch works as a duration because each fixture's clock starts at zero, so a lone capture that
// needs 80 ms to prepare and 80 ms for one retry reads 160.
std::int64_t elapsedMs(const SimulatedDesktop& desktop) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(desktop.scheduler.now().time_since_epoch()).count();
}

// The line that names the path a capture took, or "" when there is none.
std::string capturedLine(const std::vector<std::string>& lines) {
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& line) { return line.starts_with("Captured selection"); });
    return found == lines.end() ? "" : *found;
}

// One row of the decision table: what accessibility offers, what a copy would yield, and the
// result of weighing them. An absent accessibilityText leaves the attribute unset, which is a
// different input from a blank string. An absent copiedText means the copy keystroke is posted but
// brings no text, so the capture waits until it gives up.
struct DecisionCase {
    std::string name;
    std::string appName;
    std::optional<std::string> role;
    std::optional<std::string> accessibilityText;
    std::optional<std::string> copiedText;
    std::optional<std::string> expectedText;  // nothing: missingSelection
    std::string expectedLine;
    // Whether any key event was posted. This is not the same as the copy winning: it is also true
    // where a copy was made only to check the accessibility text and was then discarded.
    bool copyPosted;
    bool trusted = true;
};

class CaptureDecisions : public ::testing::TestWithParam<DecisionCase> {};

// The times in the expected lines show the route. Preparation takes 80 ms, so a result at 80 ms
// used accessibility alone. A copy that arrives adds 115 ms, giving 195, and a copy that never
// arrives is waited on for 600 ms, giving 680. A row can therefore fail on its time even when the
// text is right.
TEST_P(CaptureDecisions, ChooseBetweenAccessibilityAndThePasteboard) {
    const auto& c = GetParam();
    CaptureDesktop fixture(c.appName);
    fixture.desktop.trust.trusted = c.trusted;
    auto element = fixture.element(c.role);
    if (c.accessibilityText) element->setText(ax::selectedText, *c.accessibilityText);
    fixture.focus(element);
    if (c.copiedText) fixture.copiesText(*c.copiedText);
    const AccessibilityContextCaptureService service(fixture.platform());

    const auto outcome = start(service.captureSelection(fixture.sourceInfo()));
    fixture.desktop.scheduler.runUntilIdle();

    // Checked before anything else, because an unfinished task has neither a value nor an error
    // for the branches below to judge.
    ASSERT_TRUE(outcome->finished);
    const auto lines = fixture.desktop.log.messages();
    if (c.expectedText) {
        ASSERT_TRUE(outcome->value) << describeError(outcome->error);
        EXPECT_EQ(outcome->value->selectedText.str(), *c.expectedText);
        EXPECT_EQ(capturedLine(lines), c.expectedLine);
    } else {
        EXPECT_EQ(errorKind(*outcome), ContextCaptureError::Kind::missingSelection);
        // A failed capture must log its failure last, so this looks at the final line instead of
        // searching for one as the successful branch does.
        EXPECT_EQ(lines.back(), c.expectedLine);
        EXPECT_EQ(fixture.desktop.log.entries().back().level, LogLevel::info) << "nothing selected is no error";
    }
    EXPECT_EQ(!fixture.desktop.keyboard.posted.empty(), c.copyPosted);
}

// Blank text and "undefined" in any case, with or without spaces around it, count as no
// accessibility text. One line of read-only text from Safari is checked against a copy. The copy
// wins when it has the same words with more line structure ("1. one 2. two" against two lines) or
// contains the accessibility text within a longer selection. It loses when the text differs, when
// a tab merely replaces a space, or when it never arrives. Text that already has a line break, or
// comes from Preview, skips the check and finishes at 80 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureDecisions,
    ::testing::Values(
        DecisionCase{"plain_accessibility_text", "Notes", "AXTextArea", "Hello there", std::nullopt, "Hello there",
                     "Captured selection through Accessibility from Notes in 80 ms. Editability: editable. Role: AXTextArea.",
                     false},
        DecisionCase{"cleaned_accessibility_text", "Notes", "AXTextArea", "first\r\nsecond  ", std::nullopt,
                     "first\nsecond",
                     "Captured selection through Accessibility from Notes in 80 ms. Editability: editable. Role: AXTextArea.",
                     false},
        DecisionCase{"blank_accessibility_text", "Notes", "AXTextArea", " \n ", "copied words", "copied words",
                     "Captured selection through clipboard fallback from Notes in 195 ms. Editability: editable. Role: "
                     "AXTextArea.",
                     true},
        DecisionCase{"undefined_accessibility_text", "Notes", "AXTextArea", "  UnDefined ", "copied words",
                     "copied words",
                     "Captured selection through clipboard fallback from Notes in 195 ms. Editability: editable. Role: "
                     "AXTextArea.",
                     true},
        DecisionCase{"untrusted_reads_nothing", "Notes", "AXTextArea", "Hello there", "copied words", "copied words",
                     "Captured selection through clipboard fallback from Notes in 195 ms. Editability: editable. Role: "
                     "AXTextArea.",
                     true, false},
        DecisionCase{"flattened_list_recovered", "Safari", "AXStaticText", "1. one 2. two", "1. one\n2. two",
                     "1. one\n2. two",
                     "Captured selection through clipboard layout recovery from Safari in 195 ms. Editability: "
                     "readOnly. Role: AXStaticText.",
                     true},
        DecisionCase{"validation_copy_holds_more_of_the_selection", "Safari", "AXStaticText", "Second paragraph.",
                     "First paragraph.\nSecond paragraph.\nThird.", "First paragraph.\nSecond paragraph.\nThird.",
                     "Captured selection through clipboard layout recovery from Safari in 195 ms. Editability: "
                     "readOnly. Role: AXStaticText.",
                     true},
        DecisionCase{"suspicious_kept_on_other_text", "Safari", "AXStaticText", "one line", "another line",
                     "one line",
                     "Captured selection through Accessibility from Safari in 195 ms. Editability: readOnly. Role: "
                     "AXStaticText.",
                     true},
        DecisionCase{"suspicious_kept_on_equal_layout", "Safari", "AXStaticText", "one line", "one\tline", "one line",
                     "Captured selection through Accessibility from Safari in 195 ms. Editability: readOnly. Role: "
                     "AXStaticText.",
                     true},
        DecisionCase{"validation_copy_fails", "Safari", "AXStaticText", "one line", std::nullopt, "one line",
                     "Captured selection through Accessibility from Safari in 680 ms. Editability: readOnly. Role: "
                     "AXStaticText.",
                     true},
        DecisionCase{"multi_line_browser_text_not_validated", "Safari", "AXStaticText", "line one\nline two",
                     std::nullopt, "line one\nline two",
                     "Captured selection through Accessibility from Safari in 80 ms. Editability: readOnly. Role: "
                     "AXStaticText.",
                     false},
        DecisionCase{"read_only_outside_browsers_not_validated", "Preview", "AXStaticText", "one line", std::nullopt,
                     "one line",
                     "Captured selection through Accessibility from Preview in 80 ms. Editability: readOnly. Role: "
                     "AXStaticText.",
                     false},
        DecisionCase{"both_fail", "Notes", "AXTextArea", std::nullopt, std::nullopt, std::nullopt,
                     "Failed to capture a selection from Notes after 680 ms.", true}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

// With Mirvel itself in front, a press finds no source, whether it names Mirvel or nothing: nothing
// is copied from Mirvel's own window, nor pasted into it.
TEST(CaptureFlow, FailsWithoutASourceApplicationOtherThanMirvel) {
    CaptureDesktop fixture;
    fixture.desktop.workspace.frontmost = fixture.desktop.workspace.ownProcessIdentifier();
    const auto mirvel = fixture.desktop.addApplication(fixture.desktop.workspace.ownProcessIdentifier(), "Mirvel").info;
    const AccessibilityContextCaptureService service(fixture.platform());

    // Both rounds share one desktop, so the clock has already moved on when the second begins. The
    // second log line still says 80 ms, because the duration is measured from the start of each
    // request. Source lookup comes after the preparation wait, which is why even this failure
    // takes 80 ms.
    for (const auto& given : {std::optional<RunningApplication>(), std::optional<RunningApplication>(mirvel)}) {
        const auto capture = start(service.captureSelection(given));
        fixture.desktop.scheduler.runUntilIdle();
        EXPECT_EQ(errorKind(*capture), ContextCaptureError::Kind::missingFrontmostApp);
        EXPECT_EQ(fixture.desktop.log.messages().back(), "Failed to resolve a source application after 80 ms.");

        const auto replacement = start(service.replaceSelection("Kindly review the report.", given));
        fixture.desktop.scheduler.runUntilIdle();
        EXPECT_EQ(errorKind(*replacement), ContextCaptureError::Kind::missingFrontmostApp);
    }
    // Checked once after both rounds, so it covers the two captures and the two replacements
    // together.
    EXPECT_TRUE(fixture.desktop.keyboard.posted.empty());
}

// Compares the whole log, so an extra, missing or reordered line fails. The times add up: 80 ms to
// prepare and 115 ms for the fallback make the 195 ms of the final line. The "undefined" selection
// is what pushes the capture to the fallback.
TEST(CaptureFlow, LogsTheFallbackDecisionWithoutTheSelectedText) {
    CaptureDesktop fixture("Notes");
    auto element = fixture.element("AXTextArea");
    element->setText(ax::selectedText, "undefined");
    fixture.focus(element);
    fixture.copiesText("private words");
    const AccessibilityContextCaptureService service(fixture.platform());

    start(service.captureSelection(fixture.sourceInfo()));
    fixture.desktop.scheduler.runUntilIdle();

    const auto lines = fixture.desktop.log.messages();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Prepared selection capture in 80 ms. Modifier wait polls: 0. Modifier wait timed out: false.",
                         "Accessibility capture was unavailable for Notes; trying clipboard fallback.",
                         "Clipboard fallback produced a selection in 115 ms.",
                         "Captured selection through clipboard fallback from Notes in 195 ms. Editability: editable. "
                         "Role: AXTextArea.",
                     }));
    // The copied text contains "private", so finding that word in an entry would mean the user's
    // selection had leaked into the log. A new log line in the capture has to describe the
    // selection without quoting it.
    for (const auto& entry : fixture.desktop.log.entries()) {
        EXPECT_EQ(entry.category, "ContextCapture");
        EXPECT_EQ(entry.message.find("private"), std::string::npos);
    }
}

// A press that a newer one overtook while its keys were still being released copies nothing
// into whatever window has the focus by then.
TEST(CaptureFlow, ACaptureCancelledBeforeItsCopyCopiesNothing) {
    CaptureDesktop fixture("Notes");
    fixture.desktop.pasteboard.replaceWithText("user text");
    // The change count is compared instead of the text, since clearing the pasteboard and putting
    // "user text" back would leave the text the same but raise the count.
    const auto countBefore = fixture.desktop.pasteboard.changeCount();
    fixture.copiesText("selection", 50ms);
    const AccessibilityContextCaptureService service(fixture.platform());
    CancellationFlag cancellation;
    // 40 ms falls inside the 80 ms preparation, so the flag is set before the capture reaches its
    // copy. The lambda holds its own copy of the flag, and cancelling that copy reaches the
    // capture because copies share one state.
    fixture.desktop.after(40ms, [cancellation] { cancellation.cancel(); });

    const auto outcome = start(service.captureSelection(fixture.sourceInfo(), cancellation));
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(errorKind(*outcome), ContextCaptureError::Kind::missingSelection);
    EXPECT_TRUE(fixture.desktop.keyboard.posted.empty());
    EXPECT_EQ(fixture.desktop.pasteboard.changeCount(), countBefore);
    EXPECT_EQ(fixture.desktop.log.messages().back(), "Stopped selection capture because a newer shortcut press overtook it.");
}

// An application whose every read takes 20 ms, with a window of a few hundred elements and no
// selection the accessibility interface can see: reading it whole would take seconds. All its
// reads together lengthen the capture by the read time budget at most, and the copy still
// comes through.
TEST(CaptureFlow, AnApplicationSlowToAnswerLengthensTheCaptureByHalfASecondAtMost) {
    // Measures one complete capture on a fresh desktop, so the quick and the slow run both start
    // from zero and their difference is the cost of the reads alone. The checks inside are EXPECT,
    // not ASSERT, because a fatal assertion returns without a value and cannot be used in a lambda
    // that returns one; the text is guarded against a missing value for the same reason.
    const auto captureTime = [](std::optional<std::chrono::milliseconds> readDuration) {
        CaptureDesktop fixture("Notes");
        auto window = fixture.element("AXWindow");
        // The tree has 1 window, 12 groups and 144 leaves, 157 elements in all. At 20 ms a read,
        // even a single read of each would take 3140 ms, far beyond the 500 ms allowed below.
        for (int group = 0; group < 12; ++group) {
            auto parent = fixture.element("AXGroup");
            window->appendChild(parent);
            for (int leaf = 0; leaf < 12; ++leaf) parent->appendChild(fixture.element("AXStaticText"));
        }
        fixture.focus(window);
        fixture.copiesText("copied words");
        if (readDuration) fixture.desktop.accessibility.setReadDuration(*readDuration, fixture.desktop.scheduler);
        const AccessibilityContextCaptureService service(fixture.platform());

        const auto outcome = start(service.captureSelection(fixture.sourceInfo()));
        fixture.desktop.scheduler.runUntilIdle();
        EXPECT_TRUE(outcome->value);
        EXPECT_EQ(outcome->value ? outcome->value->selectedText.str() : "", "copied words");
        return elapsedMs(fixture.desktop);
    };
    const std::int64_t quick = captureTime(std::nullopt);
    const std::int64_t slow = captureTime(20ms);
    // The lower bound keeps the test meaningful: without it, a capture that hardly read the tree,
    // or a simulated delay that had no effect, would pass the upper bound too.
    EXPECT_GE(slow - quick, 440) << "the reads took no time: the application was not slow";
    EXPECT_LE(slow - quick, 500);
}

// An editor too slow to give its selection within the read time: the copy of the selection
// still comes from an editor, as the accessibility interface told before the time ran out.
TEST(CaptureFlow, ACopyAfterTheReadTimeRanOutKeepsTheEditabilityAlreadyKnown) {
    CaptureDesktop fixture("Editor");
    auto editor = fixture.element("AXGroup");
    // A plain AXGroup gives unknown editability, so the editable result expected below can come
    // only from this attribute, read before the time ran out.
    editor->set(ax::editable, {true});
    editor->setText(ax::selectedText, "words in an editor");
    fixture.focus(editor);
    fixture.copiesText("words in an editor");
    // At 90 ms a read, five reads already use 450 ms of the half second, leaving no room for
    // another complete one. The accessibility text and the copied text are the same on purpose, so
    // the text cannot show which route was taken; the log line checked at the end does.
    fixture.desktop.accessibility.setReadDuration(90ms, fixture.desktop.scheduler);
    const AccessibilityContextCaptureService service(fixture.platform());

    const auto outcome = start(service.captureSelection(fixture.sourceInfo()));
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(outcome->value) << describeError(outcome->error);
    EXPECT_EQ(outcome->value->selectedText.str(), "words in an editor");
    EXPECT_EQ(outcome->value->editability, E::editable);
    EXPECT_TRUE(capturedLine(fixture.desktop.log.messages()).starts_with("Captured selection through clipboard fallback"))
        << "the selection was read before the time ran out: the editor was not slow";
}

struct ModifierCase {
    std::string name;
    std::optional<std::chrono::milliseconds> releasedAfter;  // nothing: never held
    std::string line;
};

class ModifierWait : public ::testing::TestWithParam<ModifierCase> {};

// Runs the preparation step by itself on the backend, without reading a selection. The logged
// duration is checked instead of the scheduler's clock, because the idle run also plays the
// release at 10 s, long after the preparation has given up.
TEST_P(ModifierWait, WaitsForTheShortcutKeysThenSettles) {
    const auto& c = GetParam();
    CaptureDesktop fixture;
    if (c.releasedAfter) {
        fixture.desktop.keyboard.heldKeys = {virtual_key::rightOption};
        fixture.desktop.after(*c.releasedAfter, [&] { fixture.desktop.keyboard.heldKeys.clear(); });
    }
    const auto backend = std::make_shared<LiveContextCaptureBackend>(fixture.platform());
    start(backend->prepareForCapture());
    fixture.desktop.scheduler.runUntilIdle();
    EXPECT_EQ(fixture.desktop.log.messages(), std::vector<std::string>{c.line});
    // The limit comes to 104 key queries and holds for every row, including the one where the key
    // stays down, so a wait that asks about the keys without pausing between polls would fail.
    EXPECT_LE(fixture.desktop.keyboard.keyStateQueries, 12 * 8 + 8);
}

// Polls are 35 ms apart and the settling time of 80 ms follows in every case. A key released at
// 100 ms is first seen as released by the third poll at 105 ms, giving 185. A key that stays down
// uses up all twelve polls, 420 ms, and the capture still settles and goes on at 500 instead of
// failing.
INSTANTIATE_TEST_SUITE_P(
    Table, ModifierWait,
    ::testing::Values(
        ModifierCase{"released", std::nullopt,
                     "Prepared selection capture in 80 ms. Modifier wait polls: 0. Modifier wait timed out: false."},
        ModifierCase{"released_after_100_ms", 100ms,
                     "Prepared selection capture in 185 ms. Modifier wait polls: 3. Modifier wait timed out: false."},
        ModifierCase{"held_throughout", 10s,
                     "Prepared selection capture in 500 ms. Modifier wait polls: 12. Modifier wait timed out: true."}),
    [](const ::testing::TestParamInfo<ModifierCase>& info) { return info.param.name; });

// A capture of doubtful editability in a group, with neutral hints: routed ambiguous, so it is
// read again up to twice.
class Stabilization : public ::testing::Test {
public:
    Stabilization() : fixture("Reader"), element(fixture.element("AXGroup")), service(fixture.platform()) {
        element->setText(ax::selectedText, "plain words");
        fixture.focus(element);
    }

    // The default flag is never cancelled. Tests that cancel keep a copy of the flag they pass in,
    // and that is enough to reach the running task.
    QCoro::Task<SelectionContext> capture(CancellationFlag cancellation = {}) {
        return service.captureSelection(fixture.sourceInfo(), cancellation);
    }
    // Searching for "tabiliz" matches both "Stabilized" and "stabilization" whatever the case of
    // the first letter, and leaves out the preparation and capture lines.
    std::vector<std::string> stabilizationLines() const {
        std::vector<std::string> lines;
        for (const auto& line : fixture.desktop.log.messages()) {
            if (line.find("tabiliz") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    // The order of these members matters: they are initialised as declared, and element and
    // service are both built from fixture. Moving fixture below them would make the constructor
    // use it before it exists.
    CaptureDesktop fixture;
    std::shared_ptr<SimulatedElement> element;
    AccessibilityContextCaptureService service;
};

// The first reading comes at 80 ms and the retries at 160 and 240 ms. A change at 120 ms is
// therefore missed by the first reading and seen by the first retry, which ends the capture at
// 160.
TEST_F(Stabilization, KeepsARecaptureThatTurnedEditable) {
    fixture.desktop.after(120ms, [&] { element->set(ax::editable, {true}); });
    const auto outcome = start(capture());
    fixture.desktop.scheduler.runUntilIdle();

    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(outcome->value->editability, E::editable);
    EXPECT_EQ(elapsedMs(fixture.desktop), 160);
    EXPECT_EQ(stabilizationLines(),
              std::vector<std::string>{"Stabilized selection after 1 retries. Initial editability: unknown. Initial role: "
                                       "AXGroup. Resolved editability: editable. Resolved role: AXGroup."});
}

// The retry finds other words, so it describes a different selection. The capture keeps what was
// selected at the time of the press and does not use its second retry.
TEST_F(Stabilization, StopsWhenTheSelectionChanged) {
    fixture.desktop.after(120ms, [&] { element->setText(ax::selectedText, "other words"); });
    const auto outcome = start(capture());
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(outcome->value->selectedText.str(), "plain words");
    EXPECT_EQ(stabilizationLines(),
              std::vector<std::string>{"Stopped selection stabilization after 1 retries because the selection changed."});
}

// Nothing changes here, so both retries are spent: 80 ms to prepare plus two waits of 80 ms make
// 240. Running out of retries is not a failure, and the original capture is still delivered.
TEST_F(Stabilization, GivesUpAfterTwoRecapturesThatAreNotBetter) {
    const auto outcome = start(capture());
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(outcome->value->editability, E::unknown);
    EXPECT_EQ(elapsedMs(fixture.desktop), 240);
    EXPECT_EQ(stabilizationLines(), std::vector<std::string>{
                                        "Selection stabilization exhausted 2 retries; keeping the original capture."});
}

// The blank text set at 100 ms is what the retry at 160 meets, and the restored editable text set
// at 200 is what the retry at 240 meets. An empty retry uses up an attempt but neither ends the
// loop nor counts as a changed selection. The total of 240 ms also shows that it does not start a
// clipboard copy and wait for it.
TEST_F(Stabilization, RetriesAfterARecaptureThatFoundNothing) {
    fixture.desktop.after(100ms, [&] { element->setText(ax::selectedText, " "); });
    fixture.desktop.after(200ms, [&] {
        element->setText(ax::selectedText, "plain words");
        element->set(ax::editable, {true});
    });
    const auto outcome = start(capture());
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(outcome->value->editability, E::editable);
    EXPECT_EQ(elapsedMs(fixture.desktop), 240);
    ASSERT_EQ(stabilizationLines().size(), 1u);
    EXPECT_TRUE(stabilizationLines().front().starts_with("Stabilized selection after 2 retries."));
}

// A line break turned into a space does not count as a changed selection, so the retry is
// accepted, but only for what it adds. The result joins the text of the first reading with the
// editability of the second. The length of 11 counts the line break: 5 + 1 + 5.
TEST_F(Stabilization, KeepsTheInitialTextWhenItKeptMoreLayout) {
    element->setText(ax::selectedText, "plain\nwords");
    fixture.desktop.after(120ms, [&] {
        element->setText(ax::selectedText, "plain words");
        element->set(ax::editable, {true});
    });
    const auto outcome = start(capture());
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(outcome->value->selectedText.str(), "plain\nwords");
    EXPECT_EQ(outcome->value->selectionLength, 11);
    EXPECT_EQ(outcome->value->editability, E::editable);
}

// The cancellation at 90 ms comes after the first reading at 80 and before the retry due at 160.
// The text already read is kept and returned without an error, and the editable state set at 120
// is never seen. Cancelling before anything has been read fails with missingSelection instead.
TEST_F(Stabilization, ACancelledTaskKeepsItsCaptureWithoutRecapturing) {
    fixture.desktop.after(120ms, [&] { element->set(ax::editable, {true}); });
    CancellationFlag cancellation;
    fixture.desktop.after(90ms, [cancellation] { cancellation.cancel(); });  // once the first reading is in
    const auto outcome = start(capture(cancellation));
    fixture.desktop.scheduler.runUntilIdle();

    EXPECT_EQ(outcome->value->editability, E::unknown);
    EXPECT_TRUE(stabilizationLines().empty());
}

// Builds a capture in which only the routing inputs vary; the language and the time are fixed. The
// shared default text matters to the comparisons further down, where two captures with different
// words are not taken as the same selection.
SelectionContext routed(E editability, std::optional<std::string> role, std::string text = "plain words",
                        std::optional<std::string> subrole = std::nullopt, std::optional<std::string> app = std::nullopt) {
    return SelectionContext::make(std::move(text), app, std::nullopt, editability, std::nullopt, LanguageMix::english,
                                  role, subrole, Instant{});
}

// A known editability settles the matter at once. When it is unknown, a capture is read again if
// its hints are ambiguous or if its role is a container. The two AXList rows differ only in the
// subrole: the link in Safari is clear enough to be left alone until AXContentList marks the
// element as a container.
TEST(StabilizationDecision, OnlyDoubtfulReadingCapturesAreReadAgain) {
    using selection_stabilization::shouldStabilize;
    EXPECT_FALSE(shouldStabilize(routed(E::editable, "AXGroup")));
    EXPECT_FALSE(shouldStabilize(routed(E::readOnly, "AXGroup")));
    EXPECT_FALSE(shouldStabilize(routed(E::unknown, "AXTextArea")));   // routes to writing
    EXPECT_FALSE(shouldStabilize(routed(E::unknown, "AXStaticText")));  // reading, not ambiguous, no container
    EXPECT_TRUE(shouldStabilize(routed(E::unknown, "AXWebArea")));      // reading through a container role
    EXPECT_TRUE(shouldStabilize(routed(E::unknown, std::nullopt)));
    EXPECT_TRUE(shouldStabilize(routed(E::unknown, "AXButton")));  // ambiguous hints
    EXPECT_FALSE(shouldStabilize(routed(E::unknown, "AXList", "see https://example.com", std::nullopt, "Safari")));
    EXPECT_TRUE(shouldStabilize(routed(E::unknown, "AXList", "see https://example.com", "AXContentList", "Safari")));
}

// Role and subrole are compared without regard to case, and a container subrole is enough by
// itself, as AXList shows. A missing role counts as a container, because it says nothing about the
// text inside.
TEST(StabilizationDecision, ContainerRoles) {
    using selection_stabilization::hasContainerRole;
    for (const std::string role : {"AXApplication", "axwindow", "AXGroup", "AXScrollArea", "AXSplitGroup", "AXWebArea"}) {
        EXPECT_TRUE(hasContainerRole(routed(E::unknown, role))) << role;
    }
    EXPECT_TRUE(hasContainerRole(routed(E::unknown, std::nullopt)));
    EXPECT_TRUE(hasContainerRole(routed(E::unknown, "AXList", "x", "axcontentlist")));
    EXPECT_FALSE(hasContainerRole(routed(E::unknown, "AXList")));
    EXPECT_FALSE(hasContainerRole(routed(E::unknown, "AXTextArea")));
}

// The first argument is the new reading and the second the one it would replace. Different words
// rule out the new reading even when it is editable. With the same words it has to improve
// something, either by removing the doubt or by turning reading into writing; an equal or less
// telling reading leaves the first in place.
TEST(StabilizationDecision, PrefersARecaptureThatKnowsMore) {
    using selection_stabilization::prefersRecapture;
    const auto doubtful = routed(E::unknown, "AXGroup");
    EXPECT_TRUE(prefersRecapture(routed(E::editable, "AXGroup"), doubtful));
    EXPECT_FALSE(prefersRecapture(routed(E::editable, "AXGroup", "other words"), doubtful));
    EXPECT_TRUE(prefersRecapture(routed(E::unknown, "AXStaticText"), doubtful));  // no longer ambiguous
    EXPECT_FALSE(prefersRecapture(routed(E::unknown, "AXGroup"), doubtful));
    EXPECT_TRUE(prefersRecapture(routed(E::editable, "AXGroup"), routed(E::readOnly, "AXGroup")));  // reading to writing
    EXPECT_FALSE(prefersRecapture(routed(E::readOnly, "AXGroup"), routed(E::readOnly, "AXStaticText")));
}

// Readiness is asked before the permission request because a prompt may grant trust: the last row
// still expects the permission to be needed, and only the request that follows succeeds. The
// prompt count is taken after both calls, so a count of one also shows that asking for readiness
// does not prompt.
TEST(Readiness, FollowsTrustAndPromptsOnlyWhenUntrusted) {
    struct Case {
        bool trusted;
        bool promptGrants;
        CaptureReadiness readiness;
        CapturePermissionRequest request;
        int prompts;
    };
    const std::vector<Case> cases{
        {true, false, CaptureReadiness::ready, {{}, false}, 0},
        {false, false, CaptureReadiness::needsAccessibilityPermission,
         {{ContextCaptureError::Kind::accessibilityPermissionDenied}, true}, 1},
        {false, true, CaptureReadiness::needsAccessibilityPermission, {{}, true}, 1},
    };
    for (const auto& c : cases) {
        CaptureDesktop fixture;
        fixture.desktop.trust.trusted = c.trusted;
        fixture.desktop.trust.promptGrantsTrust = c.promptGrants;
        const AccessibilityContextCaptureService service(fixture.platform());
        EXPECT_EQ(service.captureReadiness(), c.readiness);
        EXPECT_EQ(service.requestCapturePermissions(), c.request);
        EXPECT_EQ(fixture.desktop.trust.promptCount, c.prompts);
    }
}

// One backend serves all the steps while trust, focus and the frontmost application change around
// it, so it has to look these up on every call instead of remembering them. Each step removes the
// source that answered before it, which makes the order of the steps part of the test.
TEST(SourceApplication, GivenThenAccessibilityFocusThenFrontmostButNeverMirvel) {
    CaptureDesktop fixture;
    const pid_t own = fixture.desktop.workspace.ownProcessIdentifier();
    const auto& mirvel = fixture.desktop.addApplication(own, "Mirvel").info;
    const auto& mail = fixture.desktop.addApplication(300, "Mail").info;
    auto& systemWide = fixture.desktop.accessibility.systemWide();
    const LiveContextCaptureBackend backend(fixture.platform());

    EXPECT_EQ(backend.resolveSourceApplication(mail), mail);  // another given application is taken as it is

    systemWide.setElement(ax::focusedApplication, fixture.desktop.accessibility.makeElement(300));
    EXPECT_EQ(backend.resolveSourceApplication(std::nullopt), mail);
    // Mirvel given as the one in front is looked past, as if none were given.
    EXPECT_EQ(backend.resolveSourceApplication(mirvel), mail);

    // Without trust the focused application is not used, although it still points to Mail, and the
    // frontmost application answers instead.
    fixture.desktop.trust.trusted = false;
    EXPECT_EQ(backend.resolveSourceApplication(std::nullopt), fixture.sourceInfo());

    fixture.desktop.trust.trusted = true;
    // Accessibility now names Mirvel itself. That answer is skipped and the lookup goes on to the
    // frontmost application, not straight to nothing.
    const auto mirvelFocus = fixture.desktop.accessibility.makeElement(own);
    systemWide.setElement(ax::focusedApplication, mirvelFocus);
    EXPECT_EQ(backend.resolveSourceApplication(std::nullopt), fixture.sourceInfo());

    // With Mirvel both focused and frontmost no candidate is left, and the result is empty even
    // when Mirvel was given explicitly. A capture turns this empty result into
    // missingFrontmostApp.
    fixture.desktop.workspace.frontmost = own;
    EXPECT_EQ(backend.resolveSourceApplication(std::nullopt), std::nullopt);
    EXPECT_EQ(backend.resolveSourceApplication(mirvel), std::nullopt);
    fixture.desktop.workspace.frontmost = std::nullopt;
    EXPECT_EQ(backend.resolveSourceApplication(std::nullopt), std::nullopt);
}

TEST(ContextCaptureErrors, CarryTheirUserFacingTexts) {
    using K = ContextCaptureError::Kind;
    const std::vector<std::pair<K, std::string>> cases{
        {K::accessibilityPermissionDenied,
         "Mirvel needs Accessibility access in System Settings to read the current selection."},
        {K::unsupportedAppState,
         "Live accessibility capture is not wired yet, so Mirvel is using preview scenarios during initialization."},
        {K::missingFrontmostApp, "Mirvel could not determine which app currently owns the selection."},
        {K::missingSelection, "Mirvel could not capture any selected text from the current app."},
        {K::replacementFailed, "Mirvel could not replace the selected text in the original app."},
        {K::selectionNotCopied,
         "Mirvel could not save your clipboard in full, so it did not copy the selection, to keep your clipboard safe."},
        {K::selectionNotCopiedClipboardTooLarge,
         "Your clipboard is too large for Mirvel to keep, so it did not copy the selection, to keep your clipboard safe."},
        {K::clipboardNotSaved, "Mirvel could not save your clipboard in full, so it did not paste the rewrite."},
        {K::clipboardTooLarge, "Your clipboard is too large for Mirvel to keep, so it did not paste the rewrite."},
    };
    // Each text is checked both on the error itself and through an exception pointer, the form in
    // which a finished task hands over its error, so a message must not be lost or reworded on the
    // way to the user.
    for (const auto& [kind, text] : cases) {
        EXPECT_STREQ(ContextCaptureError(kind).what(), text.c_str());
        EXPECT_EQ(describeError(std::make_exception_ptr(ContextCaptureError(kind))), text);
    }
}

}  // namespace
}  // namespace mirvel
