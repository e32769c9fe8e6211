#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// The version and build the settings header shows.
struct AppVersionInfo {
    std::string shortVersion;
    std::string build;

    bool operator==(const AppVersionInfo&) const = default;

    // Each entry trimmed of white space and line breaks; a missing or blank one reads "Unknown".
    static AppVersionInfo fromEntries(std::optional<std::string_view> shortVersion, std::optional<std::string_view> build);

    // "Version 1.4.2 (Build 87)".
    std::string versionLine() const;
};

// This program's: the project's version, and the build number or commit it was configured with.
AppVersionInfo appVersionInfo();

}  // namespace mirvel
