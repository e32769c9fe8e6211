/*
 * Finds the installed application behind a desktop file id or a window. Each lookup lists the
 * application folders afresh but parses only those whose listing differs from the cached one, then
 * merges them into a single list in order of precedence. The matching passes run over that copied
 * list, so they need no lock; the cache itself is shared by all callers and guarded by a mutex.
 */
#include "platform/linux/x11/DesktopEntries.h"

#include "core/Unicode.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_set>

namespace mirvel {

bool DesktopEntry::isTerminalEmulator() const {
    return std::find(categories.begin(), categories.end(), "TerminalEmulator") != categories.end();
}

namespace desktop_entries {
namespace {

constexpr std::string_view suffix = ".desktop";

struct ParsedEntry {
    DesktopEntry entry;
    // A hidden entry is one the user deleted: it still hides the same id further on.
    bool hidden = false;
};

// The entry files of a folder with their modification times: a file added, removed, replaced
// or edited changes it, even within the coarse tick of the folder's own time.
using FolderListing = std::vector<std::pair<std::string, std::filesystem::file_time_type>>;

// One folder as read when its listing was last seen.
struct FolderIndex {
    FolderListing listing;
    // In the order of the listing, with hidden entries kept, since the merge needs them to mask
    // their ids.
    std::vector<ParsedEntry> entries;
};

// The order is the precedence: the user's folder comes first, so its entries win over the
// system's. A variable that is set but empty counts as unset.
std::vector<std::filesystem::path> applicationFolders() {
    std::vector<std::filesystem::path> folders;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        folders.emplace_back(std::filesystem::path(dataHome) / "applications");
    else if (const char* home = std::getenv("HOME"); home && *home)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(list, folder, ':');) {
        // An empty item, as in "/a::/b", would otherwise become "applications" relative to the
        // working directory.
        if (!folder.empty()) folders.emplace_back(std::filesystem::path(folder) / "applications");
    }
    return folders;
}

// Lists usually end in a semicolon: "System;TerminalEmulator;" gives two items, and empty ones are
// dropped.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> items;
    std::istringstream stream(value);
    for (std::string item; std::getline(stream, item, ';');) {
        if (!item.empty()) items.push_back(std::move(item));
    }
    return items;
}

// Works line by line, and a repeated key keeps its last value. A file that cannot be opened yields
// no lines, so it ends up nameless and thereby hidden.
ParsedEntry parse(const std::filesystem::path& file, std::string id) {
    ParsedEntry parsed{.entry = {.id = std::move(id)}};
    std::ifstream stream(file);
    bool inMainGroup = false;
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with('[')) {
            // Other groups, such as those of desktop actions, have a Name of their own that would
            // overwrite the application's.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        // The whole key is compared, so a translated "Name[de]" does not replace the plain Name.
        const std::string_view key = std::string_view(line).substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == "Name") {
            parsed.entry.name = std::move(value);
        } else if (key == "StartupWMClass") {
            parsed.entry.startupWMClass = std::move(value);
        } else if (key == "Categories") {
            parsed.entry.categories = splitList(value);
        } else if (key == "Hidden") {
            parsed.hidden = value == "true";
        }
    }
    // A nameless entry still masks the same id in later folders, just as a deleted one does.
    if (parsed.entry.name.empty()) parsed.hidden = true;
    return parsed;
}

std::optional<FolderListing> listEntryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator file(folder, error);
    // No value means the folder could not be opened, which differs from an empty listing of a
    // folder without entry files.
    if (error) return std::nullopt;
    FolderListing listing;
    for (const std::filesystem::directory_iterator end; file != end; file.increment(error)) {
        if (error) return std::nullopt;
        const std::string fileName = file->path().filename().string();
        if (!fileName.ends_with(suffix) || !file->is_regular_file(error)) continue;
        listing.emplace_back(fileName, file->last_write_time(error));
    }
    // Directory order is unspecified; sorting keeps an unchanged folder equal to its cached
    // listing, and makes the order of entries within a folder repeatable.
    std::sort(listing.begin(), listing.end());
    return listing;
}

FolderIndex readFolder(const std::filesystem::path& folder, FolderListing listing) {
    FolderIndex index{.listing = std::move(listing)};
    // The times were taken before the files are read here, so a file edited in between differs at
    // the next lookup and is parsed again. The id drops the 8 characters of the suffix:
    // "org.example.App.desktop" becomes "org.example.App".
    for (const auto& [fileName, modified] : index.listing)
        index.entries.push_back(parse(folder / fileName, fileName.substr(0, fileName.size() - suffix.size())));
    return index;
}

// Every visible entry, in the order that decides between two of one id.
std::vector<DesktopEntry> installedEntries() {
    static std::mutex mutex;
    static std::map<std::filesystem::path, FolderIndex> folders;
    // Held to the end, because the loop below uses iterators into the shared map; the entries are
    // returned as copies.
    const std::lock_guard lock(mutex);

    std::vector<DesktopEntry> entries;
    std::unordered_set<std::string> seen;
    for (const auto& folder : applicationFolders()) {
        auto listing = listEntryFiles(folder);
        if (!listing) {
            // A folder that comes back later is then parsed afresh.
            folders.erase(folder);
            continue;
        }
        auto known = folders.find(folder);
        if (known == folders.end() || known->second.listing != *listing)
            known = folders.insert_or_assign(folder, readFolder(folder, std::move(*listing))).first;
        for (const auto& parsed : known->second.entries) {
            // The id must be recorded before the hidden test: a hidden entry in the user's folder
            // then claims it, and the system's entry of that id stays out too.
            if (!seen.insert(parsed.entry.id).second || parsed.hidden) continue;
            entries.push_back(parsed.entry);
        }
    }
    return entries;
}

bool equalIgnoringCase(std::string_view first, std::string_view second) {
    return unicode::lowercased(first) == unicode::lowercased(second);
}

// Returns a copy of the first match, so between several matches the earlier folder wins.
template <typename Matches>
std::optional<DesktopEntry> firstMatching(const std::vector<DesktopEntry>& entries, Matches matches) {
    const auto found = std::find_if(entries.begin(), entries.end(), matches);
    if (found == entries.end()) return std::nullopt;
    return *found;
}

}  // namespace

std::optional<DesktopEntry> entry(const std::string& desktopFileId) {
    // Without window classes the two class passes do nothing, which leaves the exact comparison of
    // ids.
    return entryForWindow({desktopFileId}, {});
}

std::optional<DesktopEntry> entryForWindow(const std::vector<std::string>& desktopFileIds,
                                           const std::vector<std::string>& windowClasses) {
    // Taken once, so that all three passes judge the same set of entries even if a folder changes
    // meanwhile.
    const auto entries = installedEntries();
    // The window's ids form the outer loop, so their order outranks that of the folders.
    for (const auto& id : desktopFileIds) {
        if (auto found = firstMatching(entries, [&](const DesktopEntry& entry) { return entry.id == id; }))
            return found;
    }
    for (const auto& windowClass : windowClasses) {
        // An empty class would match an entry whose StartupWMClass is present but empty.
        if (windowClass.empty()) continue;
        if (auto found = firstMatching(entries, [&](const DesktopEntry& entry) {
                return entry.startupWMClass && equalIgnoringCase(*entry.startupWMClass, windowClass);
            }))
            return found;
    }
    // Starts only after every class has failed the StartupWMClass pass, so an explicit declaration
    // for a later class beats an id that merely resembles an earlier one.
    for (const auto& windowClass : windowClasses) {
        if (windowClass.empty()) continue;
        // The dot makes the class match a whole last component: "App" gives ".app", which fits
        // "org.example.App" but not "org.example.MyApp".
        const std::string ending = unicode::lowercased("." + windowClass);
        if (auto found = firstMatching(entries, [&](const DesktopEntry& entry) {
                return unicode::lowercased(entry.id).ends_with(ending);
            }))
            return found;
    }
    return std::nullopt;
}

}  // namespace desktop_entries
}  // namespace mirvel
