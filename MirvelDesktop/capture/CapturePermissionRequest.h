#pragma once

#include "capture/ContextCaptureError.h"

#include <vector>

namespace mirvel {

// The outcome of asking for the capture permissions: what is still missing, and whether the
// system prompt was requested by this call.
struct CapturePermissionRequest {
    std::vector<ContextCaptureError::Kind> missingPermissions;
    bool promptRequested = false;
    bool operator==(const CapturePermissionRequest&) const = default;
};

}  // namespace mirvel
