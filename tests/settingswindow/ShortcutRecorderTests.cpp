/*
 * Feeds a shortcut recorder hand-built key and modifier events and checks what it records, refuses
 * and displays. Small builders make the events and the expected shortcuts, and a recording harness
 * sends each event to the matching handler until the recorder stops recording. A table of
 * sequences covers the tap and combination rules, while the later tests call the recorder directly
 * for cancelling, restarting, changing the shortcut midway and the order around the handler.
 * Timing comes from the timestamps inside the events, so no test waits on a real clock.
 */
#include "settingswindow/ShortcutRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mirvel {
namespace {

// The two Option keys have separate key codes but set the same modifier flag, which is why a tap
// on the left one and a tap on the right one can add up to one double tap.
constexpr std::uint16_t leftOption = 58, rightOption = 61, leftShift = 56, capsLock = 57;
constexpr std::uint16_t letterA = 0, letterK = 40, letterQ = 12, f5 = 96, escape = 53;
constexpr std::uint64_t option = modifierFlags::option, shift = modifierFlags::shift, control = modifierFlags::control,
                        command = modifierFlags::command;

// Expected result of the Option double taps below. It is taken from the default shortcut, so
// changing that default breaks these cases even if tap detection still works.
const ShortcutDescriptor doubleTapOption = ShortcutDescriptor::defaultShortcut();

// A press and a release differ only in the modifier state left afterwards: flags(leftOption,
// option, 0.0) is a press and flags(leftOption, 0, 0.1) its release. While Shift is held, the
// release still carries the Shift flag.
InputEvent flags(std::uint16_t keyCode, std::uint64_t flagsAfter, double timestamp) {
    return {.type = InputEventType::flagsChanged, .keyCode = keyCode, .modifierFlags = flagsAfter, .timestamp = timestamp};
}

InputEvent key(std::uint16_t keyCode, std::uint64_t flagsHeld, double timestamp) {
    return {.type = InputEventType::keyDown, .keyCode = keyCode, .modifierFlags = flagsHeld, .timestamp = timestamp};
}

ShortcutDescriptor hotKey(std::uint32_t keyCode, std::uint64_t flagsHeld) {
    return {.kind = ShortcutDescriptorKind::hotKey, .keyCode = keyCode, .modifierFlagsRawValue = flagsHeld};
}

// A recorder that starts from Super+Shift+L (so a recorded double tap of Option is a change)
// and notes every shortcut handed to its handler.
struct Recording {
    ShortcutRecorder recorder;
    // Kept as a list rather than the latest value, so a shortcut handed over twice would show up
    // as a second entry.
    std::vector<ShortcutDescriptor> handed;
    int refusals = 0;

    Recording() {
        recorder.setShortcut(hotKey(37, command | shift));
        // The handler captures this, so a Recording has to stay where it was built; copying or
        // moving one would leave the handler writing to the old object.
        recorder.setOnShortcutChange([this](const ShortcutDescriptor& shortcut) { handed.push_back(shortcut); });
        recorder.beginRecording();
    }

    void feed(const std::vector<InputEvent>& events) {
        for (const auto& event : events) {
            // A recorder that has finished gets no further events, so anything listed after the
            // event that completes a shortcut is never fed.
            if (!recorder.isRecording()) return;
            if (event.type == InputEventType::flagsChanged) {
                recorder.handleFlagsChanged(event);
            } else if (recorder.handleKeyDown(event) == ShortcutRecorder::KeyDownOutcome::refused) {
                ++refusals;
            }
        }
    }
};

TEST(ShortcutRecorder, StartsIdleShowingADoubleTapOfOption) {
    const ShortcutRecorder recorder;
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.shortcut(), doubleTapOption);
    EXPECT_EQ(recorder.text(), "Double-tap Alt");
    EXPECT_EQ(ShortcutRecorder::placeholderText, "Click to record");
}

// An empty recorded value means more than "nothing handed over": the recorder must also still be
// recording when the events run out. The refusals count covers refused key-downs, not abandoned
// tap sequences.
struct SequenceCase {
    const char* label;
    std::vector<InputEvent> events;
    std::optional<ShortcutDescriptor> recorded;
    int refusals = 0;
};

TEST(ShortcutRecorder, RecordsFromEventSequences) {
    // The gap is measured from release to release. In the first case 0.4 - 0.1 = 0.3 s records; in
    // the second 0.45 - 0.1 = 0.35 s is too slow, yet that late tap counts as a new first one, and
    // 0.7 - 0.45 = 0.25 s then records.
    const SequenceCase cases[] = {
        {"double tap, second release 0.3 s after the first",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), flags(leftOption, option, 0.3), flags(leftOption, 0, 0.4)},
         doubleTapOption},
        {"0.35 s is too slow; the second tap starts anew and a third within 0.32 s records",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), flags(leftOption, option, 0.3), flags(leftOption, 0, 0.45),
          flags(leftOption, option, 0.6), flags(leftOption, 0, 0.7)},
         doubleTapOption},
        {"left then right Option",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), flags(rightOption, option, 0.2), flags(rightOption, 0, 0.3)},
         doubleTapOption},
        {"Shift held while tapping Option twice",
         {flags(leftShift, shift, 0.0), flags(leftOption, shift | option, 0.1), flags(leftOption, shift, 0.2),
          flags(leftOption, shift | option, 0.3), flags(leftOption, shift, 0.4)},
         std::nullopt},
        {"Shift pressed while Option is held abandons the Option sequence",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), flags(leftOption, option, 0.2),
          flags(leftShift, option | shift, 0.25), flags(leftShift, option, 0.27), flags(leftOption, 0, 0.3)},
         std::nullopt},
        {"Option held, F5 refused, Option released: no tap",
         {flags(leftOption, option, 0.0), key(f5, option, 0.05), flags(leftOption, 0, 0.1), flags(leftOption, option, 0.2),
          flags(leftOption, 0, 0.3)},
         std::nullopt, 1},
        {"a key between two taps breaks the sequence",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), key(letterA, 0, 0.15), flags(leftOption, option, 0.2),
          flags(leftOption, 0, 0.3)},
         std::nullopt, 1},
        {"Caps Lock changes nothing",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), flags(capsLock, modifierFlags::capsLock, 0.15),
          flags(leftOption, option, 0.2), flags(leftOption, 0, 0.3)},
         doubleTapOption},
        {"a release of a modifier pressed before the recording starts nothing",
         {flags(leftShift, 0, 0.0), flags(leftOption, option, 0.1), flags(leftOption, 0, 0.2), flags(leftOption, option, 0.3),
          flags(leftOption, 0, 0.4)},
         doubleTapOption},
        {"a tap of another modifier starts that modifier's sequence",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), flags(leftShift, shift, 0.2), flags(leftShift, 0, 0.3),
          flags(leftShift, shift, 0.4), flags(leftShift, 0, 0.5)},
         ShortcutDescriptor{.kind = ShortcutDescriptorKind::doubleTapModifier, .modifierFlagsRawValue = shift, .modifierTapRawValue = "shift"}},
        {"Control+Option+K at the key-down", {flags(leftOption, option, 0.0), key(letterK, option | control, 0.1)},
         hotKey(letterK, option | control)},
        {"Shift alone is enough", {key(letterA, shift, 0.0)}, hotKey(letterA, shift)},
        {"Caps Lock and the function bit are dropped", {key(letterQ, command | modifierFlags::capsLock | modifierFlags::function, 0.0)},
         hotKey(letterQ, command)},
        {"a key without a modifier is refused, then a combination records",
         {key(letterA, 0, 0.0), key(letterA, control, 0.1)}, hotKey(letterA, control), 1},
        {"a key outside the table is refused even with a modifier", {key(f5, command, 0.0)}, std::nullopt, 1},
        {"a key without a virtual key code is refused", {key(unmappedVirtualKeyCode, command, 0.0)}, std::nullopt, 1},
    };
    for (const auto& testCase : cases) {
        // A fresh recorder for each case keeps a half-finished tap from one sequence from
        // completing in the next.
        Recording recording;
        recording.feed(testCase.events);
        EXPECT_EQ(recording.refusals, testCase.refusals) << testCase.label;
        if (testCase.recorded) {
            // Comparing the whole list proves that the handler ran exactly once, not merely that
            // the right shortcut arrived.
            EXPECT_EQ(recording.handed, std::vector{*testCase.recorded}) << testCase.label;
            EXPECT_EQ(recording.recorder.shortcut(), *testCase.recorded) << testCase.label;
            EXPECT_FALSE(recording.recorder.isRecording()) << testCase.label;
            EXPECT_EQ(recording.recorder.text(), testCase.recorded->displayText()) << testCase.label;
        } else {
            // With nothing recorded, the prompt has to stay up, since a refused key or a broken
            // sequence does not end the recording.
            EXPECT_TRUE(recording.handed.empty()) << testCase.label;
            EXPECT_TRUE(recording.recorder.isRecording()) << testCase.label;
            EXPECT_EQ(recording.recorder.text(), "Press shortcut or double-tap") << testCase.label;
        }
    }
}

TEST(ShortcutRecorder, EscapeEndsTheRecordingAndKeepsTheShortcut) {
    Recording recording;
    // Command is held here, so Escape cancels even where another key would form a combination. The
    // outcome is the same "finished" that a recorded combination returns; the empty handler list
    // is what tells the two apart.
    EXPECT_EQ(recording.recorder.handleKeyDown(key(escape, command, 0.0)), ShortcutRecorder::KeyDownOutcome::finished);
    EXPECT_FALSE(recording.recorder.isRecording());
    EXPECT_TRUE(recording.handed.empty());
    EXPECT_EQ(recording.recorder.text(), "Super+Shift+L");
}

TEST(ShortcutRecorder, ClickingAgainRestartsTheSequence) {
    Recording recording;
    recording.feed({flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1)});
    // Stops the test if the first tap left no tracker, because the checks after the restart would
    // then pass without proving anything.
    ASSERT_TRUE(recording.recorder.modifierTapTracker());
    recording.recorder.beginRecording();
    EXPECT_FALSE(recording.recorder.modifierTapTracker());
    // Without the restart this release at 0.3 would come 0.2 s after the one at 0.1 and complete a
    // double tap.
    recording.feed({flags(leftOption, option, 0.2), flags(leftOption, 0, 0.3)});
    EXPECT_TRUE(recording.handed.empty()) << "the tap before the click no longer counts";
}

TEST(ShortcutRecorder, AShortcutSetWhileRecordingShowsOnlyAfterTheRecording) {
    Recording recording;
    // The new shortcut is stored at once but the prompt hides it; ending the recording then
    // reveals it rather than the one that was set before.
    recording.recorder.setShortcut(doubleTapOption);
    EXPECT_EQ(recording.recorder.text(), "Press shortcut or double-tap");
    recording.recorder.endRecording();
    EXPECT_EQ(recording.recorder.text(), "Double-tap Alt");
}

TEST(ShortcutRecorder, WithoutAHandlerARecordedShortcutIsStillKept) {
    // Built without the harness, so no change handler is ever installed and the recorder has to
    // cope with its absence.
    ShortcutRecorder recorder;
    recorder.beginRecording();
    EXPECT_EQ(recorder.handleKeyDown(key(letterK, option, 0.0)), ShortcutRecorder::KeyDownOutcome::finished);
    EXPECT_EQ(recorder.shortcut(), hotKey(letterK, option));
    EXPECT_EQ(recorder.text(), "Alt+K");
}

TEST(ShortcutRecorder, TheHandlerRunsWhileTheRecordingStandsAndTheRecordingEndsAfterIt) {
    const std::pair<const char*, std::vector<InputEvent>> cases[] = {
        {"a key combination", {key(letterK, option, 0.0)}},
        {"a double tap",
         {flags(leftOption, option, 0.0), flags(leftOption, 0, 0.1), flags(leftOption, option, 0.2), flags(leftOption, 0, 0.3)}},
    };
    for (const auto& [label, events] : cases) {
        Recording recording;
        std::vector<bool> recordingInHandler;
        std::vector<std::string> textInHandler;
        // Replaces the handler installed by the harness, so the handed list stays empty in this
        // test. What the recorder reports about itself is sampled from inside the callback.
        recording.recorder.setOnShortcutChange([&](const ShortcutDescriptor&) {
            recordingInHandler.push_back(recording.recorder.isRecording());
            textInHandler.push_back(recording.recorder.text());
        });
        recording.feed(events);
        // A single true entry shows both that the handler ran once and that the recording had not
        // yet ended when it did.
        EXPECT_EQ(recordingInHandler, std::vector<bool>{true}) << label;
        EXPECT_EQ(textInHandler, std::vector<std::string>{"Press shortcut or double-tap"}) << label;
        EXPECT_FALSE(recording.recorder.isRecording()) << label;
        EXPECT_FALSE(recording.recorder.modifierTapTracker().has_value()) << label;
    }
}

}  // namespace
}  // namespace mirvel
