#pragma once

#include "platform/LaunchAtLoginStatus.h"

namespace mirvel {

// The system's registration of Mirvel as an application started at login. Mirvel stores
// nothing of its own about it: the system's registration is the only state. Main thread only.
class StartupLaunchServicing {
public:
    virtual ~StartupLaunchServicing() = default;

    // Read from the system at every call.
    virtual LaunchAtLoginStatus status() const = 0;
    // Registers or unregisters Mirvel; throws PlatformError with the system's description.
    virtual void setEnabled(bool enabled) = 0;
    // Shows the user where the system keeps its login items.
    virtual void openSystemSettings() = 0;
};

}  // namespace mirvel
