#pragma once

#include "platform/StartupLaunchServicing.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// Launch at login through the desktop's autostart folder: Mirvel starts at login while the
// entry com.orvath.Mirvel.desktop exists there, is not switched off (Hidden=true, or
// GNOME's X-GNOME-Autostart-enabled=false) and starts this program. An entry that starts
// another program, or one that no longer exists (a moved install, a removed build), counts as
// off, and switching on writes it anew.
class XdgAutostartLaunchService final : public StartupLaunchServicing {
public:
    static constexpr std::string_view unreadableEntryText = "Mirvel could not read its autostart entry.";

    // What started this process, as it shows at start-up.
    struct LaunchContext {
        // $APPIMAGE and $APPDIR, which an AppImage sets for the program it runs.
        std::optional<std::string> appImage;
        std::optional<std::string> appDirectory;
        // The name the process was started by (its first argument).
        std::string invokedAs;
        // This process's own file (/proc/self/exe).
        std::string runningExecutable;
        // $PATH, where a bare name is looked up.
        std::string searchPath;
    };

    // The entry starts `launchPath`; `runningExecutable` is this process's own file, which an
    // entry may name as well.
    XdgAutostartLaunchService(std::filesystem::path entryFile, std::string launchPath, std::string runningExecutable);

    // The standard entry, for what started this process.
    static XdgAutostartLaunchService forThisProgram();
    // $XDG_CONFIG_HOME/autostart/com.orvath.Mirvel.desktop (~/.config when unset).
    static std::filesystem::path standardEntryFile();
    static LaunchContext runningLaunchContext();
    // What the entry should start to start this program again: the AppImage that runs it (a new
    // mount of it is made at every start); else the path it was started by, when that is a link
    // to it or a script (a wrapper that passed on its own name); else its own file.
    static std::string launchPath(const LaunchContext& context);

    const std::filesystem::path& entryFile() const { return entryFile_; }

    LaunchAtLoginStatus status() const override;
    void setEnabled(bool enabled) override;
    // Opens the autostart folder in the file manager, making it first when missing.
    void openSystemSettings() override;

    // The entry's text for the program; throws PlatformError, with the reason for the user, for
    // a path that desktops would not start (GIO, which GNOME and Xfce start autostart entries
    // with, refuses a program path holding "%" or bytes that are not UTF-8).
    static std::string entryText(const std::string& programPath);

private:
    std::filesystem::path entryFile_;
    std::string launchPath_;
    std::string runningExecutable_;
};

}  // namespace mirvel
