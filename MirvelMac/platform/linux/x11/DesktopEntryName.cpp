/*
 * Looks up an application's display name by searching the data folders in order for its desktop
 * entry. The user's own folder comes first, so an entry there wins over an installed one of the
 * same id.
 */
#include "platform/linux/x11/DesktopEntryName.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace mirvel {
namespace {

std::vector<std::filesystem::path> applicationFolders() {
    std::vector<std::filesystem::path> folders;
    // A variable that is set but empty counts as unset, here and for the list of system folders
    // below.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        folders.emplace_back(std::filesystem::path(dataHome) / "applications");
    else if (const char* home = std::getenv("HOME"); home && *home)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(list, folder, ':');) {
        if (!folder.empty()) folders.emplace_back(std::filesystem::path(folder) / "applications");
    }
    return folders;
}

std::optional<std::string> nameInEntry(const std::filesystem::path& file) {
    std::ifstream stream(file);
    bool inMainGroup = false;
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // The equals sign is part of the match, so a translated key such as Name[de] is not taken
        // for the plain name.
        if (inMainGroup && line.starts_with("Name=")) return line.substr(5);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> desktopEntryName(const std::string& desktopFileId) {
    // An id taken from a window is outside input: it must stay a plain file name.
    if (desktopFileId.empty() || desktopFileId.find('/') != std::string::npos
        || desktopFileId.starts_with('.'))
        return std::nullopt;
    for (const auto& folder : applicationFolders()) {
        const auto file = folder / (desktopFileId + ".desktop");
        // The error overload keeps a missing or unreadable folder from throwing; the search moves
        // on to the next one.
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        // An entry without a name does not end the search, and a later folder may still supply
        // one.
        if (auto name = nameInEntry(file)) return name;
    }
    return std::nullopt;
}

}  // namespace mirvel
