#pragma once

#include "platform/StartupLaunchServicing.h"

#include <filesystem>
#include <string>

namespace mirvel {

// Launch at login through the desktop's autostart folder: Mirvel starts at login while the
// entry com.orvath.mirvel.mac.desktop exists there and is not switched off (Hidden=true, or
// GNOME's X-GNOME-Autostart-enabled=false). The entry starts the executable that wrote it.
class XdgAutostartLaunchService final : public StartupLaunchServicing {
public:
    static constexpr std::string_view unreadableEntryText = "Mirvel could not read its autostart entry.";

    XdgAutostartLaunchService(std::filesystem::path entryFile, std::string executablePath);

    // $XDG_CONFIG_HOME/autostart/com.orvath.mirvel.mac.desktop (~/.config when unset).
    static std::filesystem::path standardEntryFile();
    // The path of the running program.
    static std::string runningExecutablePath();

    const std::filesystem::path& entryFile() const { return entryFile_; }

    LaunchAtLoginStatus status() const override;
    void setEnabled(bool enabled) override;
    // Opens the autostart folder in the file manager, making it first when missing.
    void openSystemSettings() override;

    // The entry's text for the executable; throws PlatformError for a path that a desktop
    // entry cannot hold (control characters).
    static std::string entryText(const std::string& executablePath);

private:
    std::filesystem::path entryFile_;
    std::string executablePath_;
};

}  // namespace mirvel
