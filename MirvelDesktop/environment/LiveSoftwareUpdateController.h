#pragma once

#include "environment/SoftwareUpdateChecking.h"

namespace mirvel {

// The live controller. Mirvel is installed from packages or built from source here, and the
// system's package manager updates it: there is no updater inside the application, so a check
// is never possible and the menu entry stays disabled. Like an updater's own windows, a check
// would show Mirvel's icon: it is set when the controller is made and before a check.
class LiveSoftwareUpdateController final : public SoftwareUpdateChecking {
public:
    LiveSoftwareUpdateController();

    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override;
};

}  // namespace mirvel
