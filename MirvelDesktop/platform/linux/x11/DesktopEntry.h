#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

// What Mirvel reads of an installed desktop entry (the "[Desktop Entry]" group of a .desktop
// file).
struct DesktopEntry {
    // The desktop file id: the file name without ".desktop".
    std::string id;
    std::string name;
    std::optional<std::string> startupWMClass;
    std::vector<std::string> categories;

    bool operator==(const DesktopEntry&) const = default;

    bool isTerminalEmulator() const;
};

}  // namespace mirvel
