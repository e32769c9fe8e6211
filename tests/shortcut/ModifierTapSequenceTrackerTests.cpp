/*
 * Feeds hand-written keyboard events to a double-tap detector and checks when it fires and what
 * state it is left in. Small builders make single events, pair them into taps and join them into
 * one stream, which firings then replays through a fresh tracker for Option. No state passes from
 * one replay to the next, so the order and timing inside a stream decide the result.
 */
#include "shortcut/ModifierTapSequenceTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirvel {
namespace {

// The two Option keys differ in key code but share one modifier flag, so the flag can stay set
// while one of them goes up.
constexpr std::uint16_t leftOption = 58, rightOption = 61, leftCommand = 55, leftShift = 56, capsLock = 57, letterA = 0;
constexpr std::uint64_t option = modifierFlags::option, command = modifierFlags::command, shift = modifierFlags::shift;

InputEvent flags(std::uint16_t keyCode, std::uint64_t flagsAfter, double timestamp) {
    return {.type = InputEventType::flagsChanged, .keyCode = keyCode, .modifierFlags = flagsAfter, .timestamp = timestamp};
}

InputEvent key(double timestamp, std::uint64_t flagsHeld = 0) {
    return {.type = InputEventType::keyDown, .keyCode = letterA, .modifierFlags = flagsHeld, .timestamp = timestamp};
}

// One tap of left Option: down at `down`, up at `up`.
std::vector<InputEvent> tap(double down, double up, std::uint16_t keyCode = leftOption) {
    // The press carries the Option bit whatever keyCode is passed, so events of another modifier
    // are built with flags() instead.
    return {flags(keyCode, option, down), flags(keyCode, 0, up)};
}

std::vector<InputEvent> concat(std::initializer_list<std::vector<InputEvent>> parts) {
    std::vector<InputEvent> events;
    // Parts are appended as given and not sorted by time, so callers list them in rising timestamp
    // order.
    for (const auto& part : parts) events.insert(events.end(), part.begin(), part.end());
    return events;
}

// Runs the events through a tracker for Option and returns the timestamps at which it fired.
std::vector<double> firings(const std::vector<InputEvent>& events, ModifierTapSequenceTracker* finalState = nullptr) {
    ModifierTapSequenceTracker tracker(ShortcutModifier::option);
    std::vector<double> fired;
    for (const auto& event : events) {
        // A key press is passed on for its effect on the sequence and records nothing here; a
        // firing is read from the result of handleFlagsChanged.
        if (event.type == InputEventType::keyDown) {
            tracker.handleKeyDown(event);
        } else if (tracker.handleFlagsChanged(event)) {
            fired.push_back(event.timestamp);
        }
    }
    if (finalState) *finalState = tracker;
    return fired;
}

struct SequenceCase {
    const char* label;
    std::vector<InputEvent> events;
    std::vector<double> expectedFirings;
};

// The first release is at 0, so the gaps to the second release are exact in binary.
TEST(ModifierTapSequenceTracker, TimedSequences) {
    // The window runs from release to release, so a long first press does not matter. A second
    // release at 0.33 misses it and becomes the new first tap, so the release at 0.5 fires, 0.17 s
    // later. With both Option keys down, letting go of the left one at 0.15 leaves the flag set;
    // the press ends at 0.2, when the flag clears.
    const SequenceCase cases[] = {
        {"second release 0.32 s after the first fires", concat({tap(-0.1, 0), tap(0.2, 0.32)}), {0.32}},
        {"second release 0.33 s after the first only starts over; a quick third tap fires",
         concat({tap(-0.1, 0), tap(0.2, 0.33), tap(0.4, 0.5)}), {0.5}},
        {"holding the first press for two seconds still counts", concat({tap(-2, 0), tap(0.1, 0.2)}), {0.2}},
        {"holding the second press past the window does not", concat({tap(-0.1, 0), tap(0.1, 0.5)}), {}},
        {"left then right Option", concat({tap(-0.1, 0, leftOption), tap(0.1, 0.2, rightOption)}), {0.2}},
        {"three quick taps fire once; the third is a new first tap", concat({tap(-0.1, 0), tap(0.1, 0.2), tap(0.3, 0.4)}), {0.2}},
        {"a fourth tap pairs with the third", concat({tap(-0.1, 0), tap(0.1, 0.2), tap(0.3, 0.4), tap(0.5, 0.6)}), {0.2, 0.6}},
        {"a letter typed while Option is held spoils that tap; the next one is only a first tap",
         concat({{flags(leftOption, option, -0.1), key(-0.05, option), flags(leftOption, 0, 0)}, tap(0.1, 0.2), tap(0.3, 0.4)}), {0.4}},
        {"a letter typed between the taps", concat({tap(-0.1, 0), {key(0.1)}, tap(0.15, 0.2)}), {}},
        {"Shift tapped between the taps", concat({tap(-0.1, 0), {flags(leftShift, shift, 0.05), flags(leftShift, 0, 0.1)}, tap(0.15, 0.2)}), {}},
        {"Caps Lock toggled between the taps", concat({tap(-0.1, 0), {flags(capsLock, modifierFlags::capsLock, 0.05)}, tap(0.15, 0.2)}), {}},
        {"Option pressed together with Command", concat({tap(-0.1, 0), {flags(leftCommand, command, 0.05), flags(leftOption, command | option, 0.1),
                                                                        flags(leftOption, command, 0.15), flags(leftCommand, 0, 0.2)}}), {}},
        {"Command joining a held Option", concat({tap(-0.1, 0), {flags(leftOption, option, 0.05), flags(leftCommand, option | command, 0.1),
                                                                 flags(leftCommand, option, 0.12), flags(leftOption, 0, 0.15)}}), {}},
        {"releasing one Option key while the other is held keeps the press",
         concat({tap(-0.1, 0), {flags(leftOption, option, 0.05), flags(rightOption, option, 0.1), flags(leftOption, option, 0.15), flags(rightOption, 0, 0.2)}}), {0.2}},
        {"a key typed long after a tap cannot fire later", concat({tap(-0.1, 0), {key(1)}, tap(1.1, 1.2), tap(1.3, 1.4)}), {1.4}},
    };
    for (const auto& testCase : cases) {
        // Comparing doubles exactly works because the fired times are copied from the events, not
        // computed.
        EXPECT_EQ(firings(testCase.events), testCase.expectedFirings) << testCase.label;
    }
}

TEST(ModifierTapSequenceTracker, ChordResetsEverythingAndTheNextTapIsAFirstTap) {
    ModifierTapSequenceTracker state(ShortcutModifier::control);
    // The stream ends with Command and Option both down, so the comparison below sees the reset
    // made by the chord itself, before any release.
    const auto fired = firings(concat({tap(-0.1, 0), {flags(leftCommand, command, 0.05), flags(leftOption, command | option, 0.1)}}), &state);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(state, ModifierTapSequenceTracker(ShortcutModifier::option));

    EXPECT_TRUE(firings(concat({tap(-0.1, 0), {flags(leftCommand, command, 0.05), flags(leftCommand, 0, 0.06)}, tap(0.1, 0.2)})).empty());
}

TEST(ModifierTapSequenceTracker, FirstTapLeavesTheReleaseTimeAndNoPress) {
    ModifierTapSequenceTracker state(ShortcutModifier::control);
    firings(tap(0.25, 0.5), &state);
    // The stored time is that of the release, 0.5, not of the press at 0.25.
    EXPECT_EQ(state.firstTapReleaseTimestamp, 0.5);
    EXPECT_FALSE(state.isModifierPressed);
    EXPECT_FALSE(state.invalidatedCurrentPress);
    EXPECT_EQ(state.timeout, 0.32);
}

}  // namespace
}  // namespace mirvel
