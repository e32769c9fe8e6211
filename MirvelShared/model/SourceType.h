#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// Where a card was saved from.
enum class SourceType {
    reading,
    writing,
};

template <>
struct EnumNames<SourceType> {
    static constexpr std::array cases{
        std::pair{SourceType::reading, std::string_view("reading")},
        std::pair{SourceType::writing, std::string_view("writing")},
    };
};

}  // namespace mirvel
