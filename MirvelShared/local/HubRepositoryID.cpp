#include "local/HubRepositoryID.h"

namespace mirvel {

std::optional<HubRepositoryID> HubRepositoryID::parse(std::string_view identifier) {
    const auto slash = identifier.find('/');
    if (slash == std::string_view::npos || identifier.find('/', slash + 1) != std::string_view::npos) return std::nullopt;
    const auto namespaceName = identifier.substr(0, slash);
    const auto name = identifier.substr(slash + 1);
    // "." and ".." would turn the cache folder names into paths outside the cache.
    if (namespaceName.empty() || name.empty() || namespaceName == "." || namespaceName == ".." || name == "." ||
        name == "..") {
        return std::nullopt;
    }
    return HubRepositoryID{std::string(namespaceName), std::string(name)};
}

}  // namespace mirvel
