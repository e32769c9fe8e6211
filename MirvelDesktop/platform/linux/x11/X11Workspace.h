#pragma once

#include "platform/Workspace.h"

#include <memory>

namespace mirvel {

class X11Connection;
class X11DesktopWindows;

// Applications as the X11 desktop shows them: one per process that owns client windows, named
// from its installed desktop entry or, without one, from its window class.
class X11Workspace final : public Workspace {
public:
    // Throws PlatformError when no display is reachable.
    X11Workspace();
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> runningApplication(pid_t processIdentifier) const override;
    bool isActive(const RunningApplication& application) const override;
    bool activate(const RunningApplication& application) override;
    pid_t ownProcessIdentifier() const override;

private:
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11DesktopWindows> windows_;
};

}  // namespace mirvel
