#pragma once

#include "platform/Log.h"
#include "platform/WindowingSystem.h"

#include <cstdint>
#include <string_view>

namespace mirvel {

// Asks the window manager to activate Mirvel at the given window, and logs why and whether the
// request went out. The reasons are fixed texts ("assist panel presentation", "learning peek
// presentation").
bool requestTargetedActivation(WindowingSystem& windowing, std::uintptr_t windowId, std::string_view reason,
                               const Logger& logger);

}  // namespace mirvel
