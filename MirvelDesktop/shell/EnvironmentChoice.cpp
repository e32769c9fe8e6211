/*
 * Builds the environment the process runs on, starting with the desktop services, then the sources
 * over them, then the card store. The first step that throws switches to the preview environment,
 * and its message becomes the failure that is logged and returned.
 */
#include "shell/EnvironmentChoice.h"

#include "core/Error.h"

namespace mirvel {
namespace {

// Closes the text with a full stop so that another sentence can follow: "No bus" becomes "No
// bus.", while empty text stays empty.
std::string sentence(std::string text) {
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

}  // namespace

EnvironmentChoice EnvironmentChoice::make(std::shared_ptr<Log> log, std::shared_ptr<Scheduler> scheduler) {
    const Logger logger(*log, "AppLifecycle");
    std::optional<DesktopServices> desktop;
    std::optional<std::string> failure;
    try {
        desktop = DesktopServices::live(log, scheduler);
        auto sources = AppEnvironment::liveSources(*desktop);
        try {
            return {AppEnvironment::live(std::move(sources)), std::nullopt};
        } catch (const std::exception& error) {
            failure = "Mirvel could not open its card store: " + sentence(error.what());
        }
    } catch (const std::exception& error) {
        failure = sentence(error.what());
    }
    logger.error("Could not build the live environment: " + *failure + " Running the preview environment instead.");
    // Empty only when the desktop services themselves failed. After a later failure the live
    // desktop is kept and serves the preview environment.
    if (!desktop) desktop = DesktopServices::withoutDisplay(log, scheduler);
    return {AppEnvironment::preview(std::move(*desktop)), failure};
}

std::string EnvironmentChoice::previewNotice(const std::string& liveFailure) {
    return liveFailure +
           " Until Mirvel is started again in an X11 session with a D-Bus session bus, the shortcut does "
           "nothing, and settings and saved cards are not kept after Mirvel quits.";
}

}  // namespace mirvel
