#pragma once

#include "platform/linux/x11/FocusedElementIsTerminal.h"
#include "platform/linux/x11/X11DesktopWindows.h"

namespace mirvel {

// Whether the window is a terminal emulator's: by its window class, by the TerminalEmulator
// category of its desktop entry, or by the terminal role of its focused element (asked only
// when the query is given and the cheaper signs said no).
bool isTerminalWindow(const X11DesktopWindows& windows, Window window,
                      const FocusedElementIsTerminal& focusedElementIsTerminal);

}  // namespace mirvel
