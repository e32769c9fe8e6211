/*
 * Asks three signs in turn and stops at the first that says yes; a sign that is unavailable just
 * passes the question on.
 */
#include "platform/linux/x11/TerminalWindow.h"

#include "platform/linux/x11/TerminalWindowClass.h"
#include "platform/linux/x11/X11WindowDesktopEntry.h"

namespace mirvel {

bool isTerminalWindow(const X11DesktopWindows& windows, Window window,
                      const FocusedElementIsTerminal& focusedElementIsTerminal) {
    if (const auto windowClass = windows.windowClass(window);
        windowClass && (isTerminalWindowClass(windowClass->instance) || isTerminalWindowClass(windowClass->className)))
        return true;
    if (const auto entry = desktopEntryOfWindow(windows, window); entry && entry->isTerminalEmulator()) return true;
    // Calling an empty std::function would throw.
    if (!focusedElementIsTerminal) return false;
    const auto processIdentifier = windows.processIdentifier(window);
    // A window without a known process counts as no terminal.
    return processIdentifier && focusedElementIsTerminal(*processIdentifier);
}

}  // namespace mirvel
