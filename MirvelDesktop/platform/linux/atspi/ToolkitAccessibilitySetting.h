#pragma once

namespace mirvel {

// The desktop's own lasting switch for accessibility: GNOME's "toolkit-accessibility" setting,
// which its session reads at log-in to turn the accessibility bus on. Only where the setting's
// schema is installed; elsewhere there is no such switch and nothing is done.
class ToolkitAccessibilitySetting {
public:
    // Turns the switch on and waits until the change is written. False when there is no switch.
    static bool turnOn();
};

}  // namespace mirvel
