#pragma once

#include "platform/InputEvent.h"
#include "shortcut/ShortcutModifier.h"

#include <optional>

namespace mirvel {

// Recognises a double tap of one modifier from key events alone, without a timer: press,
// release, press, release of that modifier (either of its two keys) with nothing else pressed
// in between, the second release at most `timeout` after the first. How long each press is
// held does not matter.
struct ModifierTapSequenceTracker {
    static constexpr double doubleTapTimeout = 0.32;

    ShortcutModifier modifier;
    // Longest time in seconds from the first tap's release to the second tap's events.
    double timeout = doubleTapTimeout;
    // Event timestamp of the release that ended a valid first tap.
    std::optional<double> firstTapReleaseTimestamp;
    // The modifier is down as part of a press that may become a tap.
    bool isModifierPressed = false;
    // A key went down during the current press, so its release is no tap. Only ever true while
    // isModifierPressed is.
    bool invalidatedCurrentPress = false;

    explicit ModifierTapSequenceTracker(ShortcutModifier watched) : modifier(watched) {}

    bool operator==(const ModifierTapSequenceTracker&) const = default;

    // A key went down: it spoils the current press, or breaks the sequence between two taps.
    void handleKeyDown(const InputEvent& event);
    // A modifier key went down or up; true when this release completes a double tap.
    bool handleFlagsChanged(const InputEvent& event);

private:
    void forgetExpiredFirstTap(double now);
    void reset();
};

}  // namespace mirvel
