#pragma once

#include "platform/linux/x11/DesktopEntry.h"

#include <optional>
#include <string>
#include <vector>

// The installed desktop entries: $XDG_DATA_HOME/applications, then each folder of
// $XDG_DATA_DIRS in order, where an id found earlier hides the same id further on. A folder is
// read again when it changes. Entries without a name, or marked hidden (deleted), count as
// absent.
namespace mirvel::desktop_entries {

std::optional<DesktopEntry> entry(const std::string& desktopFileId);

// The entry an application window belongs to: one whose id is among the window's ids (in that
// order); else one whose StartupWMClass is one of its window classes; else one whose
// reverse-DNS id ends in ".<class>" (org.example.App for a class "App"). Classes are compared
// without regard to letter case.
std::optional<DesktopEntry> entryForWindow(const std::vector<std::string>& desktopFileIds,
                                           const std::vector<std::string>& windowClasses);

}  // namespace mirvel::desktop_entries
