#pragma once

namespace mirvel {

// Whether capture may run: it needs the accessibility permission.
enum class CaptureReadiness {
    ready,
    needsAccessibilityPermission,
};

}  // namespace mirvel
