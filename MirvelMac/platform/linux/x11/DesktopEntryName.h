#pragma once

#include <optional>
#include <string>

namespace mirvel {

// The "Name" an installed desktop entry gives an application, looked up by desktop file id in
// $XDG_DATA_HOME/applications and each $XDG_DATA_DIRS/applications.
std::optional<std::string> desktopEntryName(const std::string& desktopFileId);

}  // namespace mirvel
