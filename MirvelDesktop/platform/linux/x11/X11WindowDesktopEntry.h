#pragma once

#include "platform/linux/x11/DesktopEntry.h"
#include "platform/linux/x11/X11DesktopWindows.h"

#include <optional>

namespace mirvel {

// The installed desktop entry of an application window, found from its application id and its
// window class (WM_CLASS class and instance).
std::optional<DesktopEntry> desktopEntryOfWindow(const X11DesktopWindows& windows, Window window);

}  // namespace mirvel
