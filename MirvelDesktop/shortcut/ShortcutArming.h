#pragma once

#include "shortcut/ShortcutDescriptor.h"

#include <optional>

namespace mirvel {

// What became of arming the global shortcut, for the settings to show.
struct ShortcutArming {
    enum class Outcome {
        // Not asked to arm: no handler is registered (the preview, or a copy that gave the
        // shortcut up to another).
        idle,
        armed,
        // Another program holds the key combination.
        taken,
        // The desktop cannot arm it: a key that the keyboard lacks, a key without a modifier, a
        // double tap that names no modifier.
        unavailable,
    };

    Outcome outcome = Outcome::idle;
    // The shortcut that fires now: the one asked for once it armed, the one armed before while a
    // newer one could not be; nothing while nothing is armed.
    std::optional<ShortcutDescriptor> inForce;

    bool operator==(const ShortcutArming&) const = default;
};

}  // namespace mirvel
