#pragma once

#include <string_view>

namespace mirvel {

// Whether a window class (WM_CLASS instance or class) names a terminal emulator, where
// Control+C interrupts the running program and copying takes Control+Shift+C instead.
bool isTerminalWindowClass(std::string_view windowClass);

}  // namespace mirvel
