#pragma once

#include "shell/ShellWindows.h"

namespace mirvel {

// The application's own windows behind what the delegate asks of them: the assist panel with
// the learning peek, the settings window and the onboarding window.
ShellWindowFactories liveWindowFactories();

}  // namespace mirvel
