#pragma once

#include <optional>
#include <string>

namespace mirvel {

// What the accessibility tree tells about the page a browser shows.
struct BrowserPageMetadata {
    std::optional<std::string> browserAppName;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> title;
    std::optional<std::string> document;
    std::optional<std::string> url;
    bool operator==(const BrowserPageMetadata&) const = default;
};

}  // namespace mirvel
