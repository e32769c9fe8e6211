#pragma once

#include <string>

namespace mirvel {

// Whether Mirvel starts when the user logs in, as the system reports it.
struct LaunchAtLoginStatus {
    enum class Kind {
        // The state cannot be used; `reason` says why, for the user.
        unavailable,
        disabled,
        enabled,
        // Registered, waiting for the user's approval in the system's settings.
        requiresApproval,
    };

    Kind kind = Kind::disabled;
    // Empty unless the kind is `unavailable`.
    std::string reason;

    static LaunchAtLoginStatus unavailable(std::string reason) { return {Kind::unavailable, std::move(reason)}; }
    static LaunchAtLoginStatus disabled() { return {Kind::disabled, {}}; }
    static LaunchAtLoginStatus enabled() { return {Kind::enabled, {}}; }
    static LaunchAtLoginStatus requiresApproval() { return {Kind::requiresApproval, {}}; }

    bool operator==(const LaunchAtLoginStatus&) const = default;
};

}  // namespace mirvel
