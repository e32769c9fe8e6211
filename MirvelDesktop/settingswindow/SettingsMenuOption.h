#pragma once

#include <string>

namespace mirvel {

// One entry of a settings choice menu: what it stands for and what it is called.
template <typename Value>
struct SettingsMenuOption {
    Value value;
    std::string title;

    bool operator==(const SettingsMenuOption&) const = default;
};

}  // namespace mirvel
