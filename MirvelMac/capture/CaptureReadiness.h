#pragma once

#include "core/EnumNames.h"

namespace mirvel {

// Whether capture may run: it needs the accessibility permission.
enum class CaptureReadiness {
    ready,
    needsAccessibilityPermission,
};

template <>
struct EnumNames<CaptureReadiness> {
    static constexpr std::array cases{
        std::pair{CaptureReadiness::ready, std::string_view("ready")},
        std::pair{CaptureReadiness::needsAccessibilityPermission, std::string_view("needsAccessibilityPermission")},
    };
};

}  // namespace mirvel
