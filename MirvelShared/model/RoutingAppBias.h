#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// What the source application or its page suggests about the user's intent.
enum class RoutingAppBias {
    strongWriting,
    writingCapable,
    browser,
    strongReading,
    neutral,
};

template <>
struct EnumNames<RoutingAppBias> {
    static constexpr std::array cases{
        std::pair{RoutingAppBias::strongWriting, std::string_view("strongWriting")},
        std::pair{RoutingAppBias::writingCapable, std::string_view("writingCapable")},
        std::pair{RoutingAppBias::browser, std::string_view("browser")},
        std::pair{RoutingAppBias::strongReading, std::string_view("strongReading")},
        std::pair{RoutingAppBias::neutral, std::string_view("neutral")},
    };
};

}  // namespace mirvel
