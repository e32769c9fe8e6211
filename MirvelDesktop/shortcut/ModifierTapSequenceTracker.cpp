/*
 * Turns key-down and modifier-change events into a yes or no for a double tap, judging time by the
 * events' own timestamps. The first valid release is remembered, and a second one while it is
 * still remembered completes the tap. With the limit of 0.32, releases at 10.00 and 10.30 complete
 * one; if the second comes at 10.40, the first is forgotten and 10.40 becomes the new first tap.
 */
#include "shortcut/ModifierTapSequenceTracker.h"

namespace mirvel {

void ModifierTapSequenceTracker::forgetExpiredFirstTap(double now) {
    if (firstTapReleaseTimestamp && now - *firstTapReleaseTimestamp > timeout) firstTapReleaseTimestamp.reset();
}

void ModifierTapSequenceTracker::reset() {
    firstTapReleaseTimestamp.reset();
    isModifierPressed = false;
    invalidatedCurrentPress = false;
}

void ModifierTapSequenceTracker::handleKeyDown(const InputEvent& event) {
    forgetExpiredFirstTap(event.timestamp);
    if (isModifierPressed) {
        // The press stays tracked, so that its release is recognised as spoilt and clears the
        // whole sequence.
        invalidatedCurrentPress = true;
    } else {
        firstTapReleaseTimestamp.reset();
    }
}

bool ModifierTapSequenceTracker::handleFlagsChanged(const InputEvent& event) {
    const auto changed = shortcutModifierFromKeyCode(event.keyCode);
    // Caps Lock, the function key and anything else that is no modifier break the sequence.
    if (!changed) {
        reset();
        return false;
    }
    forgetExpiredFirstTap(event.timestamp);
    if (*changed != modifier) {
        reset();
        return false;
    }

    const std::uint64_t ownBit = flagBit(modifier);
    if ((event.modifierFlags & ownBit) != 0) {
        // A press together with another modifier is a chord, not a tap.
        if ((event.modifierFlags & modifierFlags::shortcutModifiers & ~ownBit) != 0) {
            reset();
        } else {
            isModifierPressed = true;
            invalidatedCurrentPress = false;
        }
        return false;
    }

    // A release whose press was dropped, as after a chord, ends no tap.
    if (!isModifierPressed) return false;
    if (invalidatedCurrentPress) {
        reset();
        return false;
    }
    if (firstTapReleaseTimestamp) {
        reset();
        return true;
    }
    firstTapReleaseTimestamp = event.timestamp;
    isModifierPressed = false;
    invalidatedCurrentPress = false;
    return false;
}

}  // namespace mirvel
