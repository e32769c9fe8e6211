#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// What the selected text itself suggests about the user's intent.
enum class RoutingTextBias {
    writing,
    reading,
    neutral,
};

template <>
struct EnumNames<RoutingTextBias> {
    static constexpr std::array cases{
        std::pair{RoutingTextBias::writing, std::string_view("writing")},
        std::pair{RoutingTextBias::reading, std::string_view("reading")},
        std::pair{RoutingTextBias::neutral, std::string_view("neutral")},
    };
};

}  // namespace mirvel
