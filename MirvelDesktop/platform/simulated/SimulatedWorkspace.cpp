/*
 * Looks applications up by process identifier in one map and answers from the scripted state found
 * there. Activation leaves the frontmost application and the active state alone; the onActivate
 * hook is where a test can make them change.
 */
#include "platform/simulated/SimulatedWorkspace.h"

#include <algorithm>

namespace mirvel {

std::optional<RunningApplication> SimulatedWorkspace::frontmostApplication() const {
    if (!frontmost) return std::nullopt;
    auto application = runningApplication(*frontmost);
    // The front window is kept apart from the stored application, so it is filled in on the
    // returned copy only.
    if (application) application->windowId = frontmostWindow;
    return application;
}

std::optional<RunningApplication> SimulatedWorkspace::runningApplication(pid_t processIdentifier) const {
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end()) return std::nullopt;
    return found->second.info;
}

bool SimulatedWorkspace::isActive(const RunningApplication& application) const {
    const auto found = applications_.find(application.processIdentifier);
    return found != applications_.end() && found->second.reportsActive;
}

bool SimulatedWorkspace::activate(const RunningApplication& application) {
    // Recorded before any check, so failed requests are listed too.
    activationRequests.push_back(application.processIdentifier);
    const auto found = applications_.find(application.processIdentifier);
    if (found == applications_.end()) return false;
    const auto& windows = found->second.windows;
    if (application.windowId && std::find(windows.begin(), windows.end(), *application.windowId) == windows.end())
        return false;
    // The hook receives the stored application itself and runs before acceptsActivation is read,
    // so it can still change the answer.
    if (onActivate) onActivate(found->second, application.windowId);
    return found->second.acceptsActivation;
}

SimulatedApplication& SimulatedWorkspace::add(RunningApplication info) {
    const auto processIdentifier = info.processIdentifier;
    return applications_.insert_or_assign(processIdentifier, SimulatedApplication{.info = std::move(info)}).first->second;
}

}  // namespace mirvel
