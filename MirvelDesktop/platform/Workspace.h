#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace mirvel {

// A running application as the capture sees it.
struct RunningApplication {
    pid_t processIdentifier = 0;
    std::optional<std::string> localizedName;
    // Reverse-DNS style identifier (the desktop file id or window class on Linux), when known.
    std::optional<std::string> bundleIdentifier;
    // The window it had in front when it was read, when known: a selection belongs to one window,
    // and a paste goes there or nowhere.
    std::optional<std::uint64_t> windowId;
    bool operator==(const RunningApplication&) const = default;
};

// The running applications and which one is in front. All calls are synchronous on the main
// thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The application that owns the active window, if any, with that window.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    virtual std::optional<RunningApplication> runningApplication(pid_t processIdentifier) const = 0;
    // Whether the application reports itself active (holds the focus) right now, in its window
    // when that is known.
    virtual bool isActive(const RunningApplication& application) const = 0;
    // Asks for the application to come to the front: its window when that is known (and
    // nothing when that window is gone), else its topmost one. Returns at once with whether the
    // request was accepted; the switch itself happens later, if at all.
    virtual bool activate(const RunningApplication& application) = 0;
    // Mirvel's own process id.
    virtual pid_t ownProcessIdentifier() const = 0;
};

}  // namespace mirvel
