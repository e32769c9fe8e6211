#pragma once

#include "shell/ShellWindows.h"

namespace mirvel {

// The application's own windows behind what the delegate asks of them: the assist panel with
// the learning peek, and the settings window.
ShellWindowFactories liveWindowFactories();

}  // namespace mirvel
