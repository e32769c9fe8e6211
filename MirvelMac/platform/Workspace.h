#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace mirvel {

// A running application as the capture sees it.
struct RunningApplication {
    pid_t processIdentifier = 0;
    std::optional<std::string> localizedName;
    // Reverse-DNS style identifier (the desktop file id or window class on Linux), when known.
    std::optional<std::string> bundleIdentifier;
    bool operator==(const RunningApplication&) const = default;
};

// The running applications and which one is in front. All calls are synchronous on the main
// thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The application that owns the active window, if any.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    virtual std::optional<RunningApplication> runningApplication(pid_t processIdentifier) const = 0;
    // Whether the application reports itself active (holds the focus) right now.
    virtual bool isActive(const RunningApplication& application) const = 0;
    // Asks for the application to come to the front with all its windows. Returns at once with
    // whether the request was accepted; the switch itself happens later, if at all.
    virtual bool activate(const RunningApplication& application) = 0;
    // Mirvel's own process id.
    virtual pid_t ownProcessIdentifier() const = 0;
};

}  // namespace mirvel
