/*
 * Answers questions about running applications from the windows on the X11 desktop, keeping no
 * results between calls. A window leads to its application through the process id it reports, so
 * one that reports none yields no application. The frontmost application carries its window id,
 * which binds isActive and activate to that exact window; one looked up by process id carries none
 * and is matched by process alone.
 */
#include "platform/linux/x11/X11Workspace.h"

#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11DesktopWindows.h"
#include "platform/linux/x11/X11WindowDesktopEntry.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace mirvel {
namespace {

// Zero and negative ids are turned down before the lookup. With the error code, a failed lookup
// counts as absent instead of throwing.
bool processExists(pid_t processIdentifier) {
    std::error_code error;
    return processIdentifier > 0
        && std::filesystem::exists("/proc/" + std::to_string(processIdentifier), error);
}

// Linux cuts this name to 15 bytes, so a longer program name comes back shortened. A process that
// has ended since gives nullopt, as its file no longer opens.
std::optional<std::string> commandName(pid_t processIdentifier) {
    std::ifstream stream("/proc/" + std::to_string(processIdentifier) + "/comm");
    std::string name;
    if (!std::getline(stream, name) || name.empty()) return std::nullopt;
    return name;
}

// An installed desktop entry settles both name and identifier. Without one they fall back
// separately: the identifier to the application id, then the class; the name to the class, then
// the command name. A window with class "Foo" and no application id gets "Foo" for both, and the
// identifier may stay empty.
std::optional<RunningApplication> applicationOf(const X11DesktopWindows& windows, Window window) {
    const auto processIdentifier = windows.processIdentifier(window);
    if (!processIdentifier) return std::nullopt;
    RunningApplication application{*processIdentifier, std::nullopt, std::nullopt};
    if (auto entry = desktopEntryOfWindow(windows, window)) {
        application.localizedName = std::move(entry->name);
        application.bundleIdentifier = std::move(entry->id);
        return application;
    }
    const auto windowClass = windows.windowClass(window);
    if (auto applicationId = windows.applicationIdentifier(window); applicationId && !applicationId->empty())
        application.bundleIdentifier = std::move(applicationId);
    else if (windowClass && !windowClass->className.empty())
        application.bundleIdentifier = windowClass->className;
    if (windowClass && !windowClass->className.empty())
        application.localizedName = windowClass->className;
    else
        application.localizedName = commandName(*processIdentifier);
    return application;
}

std::optional<Window> topWindowOf(const X11DesktopWindows& windows, pid_t processIdentifier) {
    const auto clients = windows.clientWindows();
    // Searched from the back: of several windows of one process, the one listed last wins.
    for (auto window = clients.rbegin(); window != clients.rend(); ++window) {
        if (windows.processIdentifier(*window) == processIdentifier) return *window;
    }
    return std::nullopt;
}

}  // namespace

X11Workspace::X11Workspace()
    : connection_(std::make_unique<X11Connection>()),
      windows_(std::make_unique<X11DesktopWindows>(*connection_)) {}

X11Workspace::~X11Workspace() = default;

std::optional<RunningApplication> X11Workspace::frontmostApplication() const {
    const auto window = windows_->activeWindow();
    if (!window) return std::nullopt;
    auto application = applicationOf(*windows_, *window);
    if (application) application->windowId = *window;
    return application;
}

std::optional<RunningApplication> X11Workspace::runningApplication(pid_t processIdentifier) const {
    if (!processExists(processIdentifier)) return std::nullopt;
    if (const auto window = topWindowOf(*windows_, processIdentifier)) {
        // The window can close between the two lookups; the process is then described as one
        // without windows.
        if (auto application = applicationOf(*windows_, *window)) return application;
    }
    return RunningApplication{processIdentifier, commandName(processIdentifier), std::nullopt};
}

bool X11Workspace::isActive(const RunningApplication& application) const {
    const auto active = windows_->activeWindow();
    if (!active) return false;
    // Another window of the same process being active does not count here.
    if (application.windowId) return *active == *application.windowId;
    return windows_->processIdentifier(*active) == application.processIdentifier;
}

bool X11Workspace::activate(const RunningApplication& application) {
    if (application.windowId) {
        // The selection lives in that window: another window of the same program must not take
        // a paste meant for it, so a window that is gone is not replaced by one that is not.
        const auto window = static_cast<Window>(*application.windowId);
        // X can give a closed window's id to a new window, so the process is compared before the
        // request is sent.
        return windows_->processIdentifier(window) == application.processIdentifier
            && windows_->requestActivation(window);
    }
    const auto window = topWindowOf(*windows_, application.processIdentifier);
    return window && windows_->requestActivation(*window);
}

pid_t X11Workspace::ownProcessIdentifier() const { return getpid(); }

}  // namespace mirvel
