#pragma once

namespace mirvel {

// Mirvel's own update check, for the menu's "Check for Updates..." entry and the settings.
// Main thread only.
class SoftwareUpdateChecking {
public:
    virtual ~SoftwareUpdateChecking() = default;

    // Whether an interactive check can start now.
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
};

}  // namespace mirvel
