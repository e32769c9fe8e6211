#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// What the user is doing with the selection; ambiguous occurs only as a detected mode.
enum class InteractionMode {
    writing,
    reading,
    ambiguous,
};

template <>
struct EnumNames<InteractionMode> {
    static constexpr std::array cases{
        std::pair{InteractionMode::writing, std::string_view("writing")},
        std::pair{InteractionMode::reading, std::string_view("reading")},
        std::pair{InteractionMode::ambiguous, std::string_view("ambiguous")},
    };
};

}  // namespace mirvel
