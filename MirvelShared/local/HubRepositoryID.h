#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// A model-hub repository identifier of the form namespace/name.
struct HubRepositoryID {
    std::string namespaceName;
    std::string name;

    // Nothing unless the text is exactly two non-empty parts around one "/".
    static std::optional<HubRepositoryID> parse(std::string_view identifier);

    std::string string() const { return namespaceName + "/" + name; }
    bool operator==(const HubRepositoryID&) const = default;
};

}  // namespace mirvel
