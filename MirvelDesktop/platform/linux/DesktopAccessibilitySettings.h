#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// The desktop's own accessibility settings, where the user turns assistive technologies on.
struct DesktopSettingsCommand {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const DesktopSettingsCommand&) const = default;
};

// The command that opens the accessibility settings of the running desktop (named by
// XDG_CURRENT_DESKTOP, a colon-separated list), else of the first known desktop whose settings
// program is installed; nothing when none is.
std::optional<DesktopSettingsCommand> accessibilitySettingsCommand(
    const std::string& currentDesktop, const std::function<bool(const std::string&)>& isInstalled);

// Starts that command for this session, detached; does nothing when there is none.
void launchAccessibilitySettings();

}  // namespace mirvel
