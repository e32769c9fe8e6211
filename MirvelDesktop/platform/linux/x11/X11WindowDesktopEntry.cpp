/*
 * Gathers the names a window gives itself, application id before class before instance, and leaves
 * the matching to entryForWindow.
 */
#include "platform/linux/x11/X11WindowDesktopEntry.h"

#include "platform/linux/x11/DesktopEntries.h"

namespace mirvel {

std::optional<DesktopEntry> desktopEntryOfWindow(const X11DesktopWindows& windows, Window window) {
    std::vector<std::string> desktopFileIds;
    std::vector<std::string> windowClasses;
    if (auto applicationId = windows.applicationIdentifier(window)) desktopFileIds.push_back(std::move(*applicationId));
    if (auto windowClass = windows.windowClass(window)) {
        // Copied here and moved only afterwards, because class and instance go into both lists.
        desktopFileIds.push_back(windowClass->className);
        desktopFileIds.push_back(windowClass->instance);
        windowClasses = {std::move(windowClass->className), std::move(windowClass->instance)};
    }
    return desktop_entries::entryForWindow(desktopFileIds, windowClasses);
}

}  // namespace mirvel
