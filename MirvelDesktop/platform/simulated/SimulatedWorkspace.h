#pragma once

#include "platform/Pasteboard.h"
#include "platform/Workspace.h"

#include <chrono>
#include <functional>
#include <map>
#include <vector>

namespace mirvel {

// A scripted application: how it reacts to being activated and to the synthesized copy and
// paste. A reaction without a delay never happens.
struct SimulatedApplication {
    RunningApplication info;
    std::optional<std::chrono::milliseconds> activationDelay = std::chrono::milliseconds(0);
    bool acceptsActivation = true;
    bool reportsActive = false;
    std::optional<std::chrono::milliseconds> copyDelay;
    std::vector<PasteboardItem> copiedItems;
    std::optional<std::chrono::milliseconds> pasteDelay = std::chrono::milliseconds(0);
    // The pasteboard's plain text at each paste the application received.
    std::vector<std::optional<std::string>> pastedTexts;
    // Its windows, when a test tells them; activating a window that is not among them fails.
    std::vector<std::uint64_t> windows;
};

class SimulatedWorkspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> runningApplication(pid_t processIdentifier) const override;
    bool isActive(const RunningApplication& application) const override;
    bool activate(const RunningApplication& application) override;
    pid_t ownProcessIdentifier() const override { return ownProcessIdentifier_; }

    SimulatedApplication& add(RunningApplication info);
    SimulatedApplication& application(pid_t processIdentifier) { return applications_.at(processIdentifier); }

    std::optional<pid_t> frontmost;
    // The window of the frontmost application that is in front, when a test tells it.
    std::optional<std::uint64_t> frontmostWindow;
    pid_t ownProcessIdentifier_ = 1;
    std::vector<pid_t> activationRequests;
    std::function<void(SimulatedApplication&, std::optional<std::uint64_t> window)> onActivate;

private:
    std::map<pid_t, SimulatedApplication> applications_;
};

}  // namespace mirvel
