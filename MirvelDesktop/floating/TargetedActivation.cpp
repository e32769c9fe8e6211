/*
 * Asks the windowing system to activate one window, logs the reason together with the answer, and
 * hands that answer back unchanged.
 */
#include "floating/TargetedActivation.h"

#include <string>

namespace mirvel {

bool requestTargetedActivation(WindowingSystem& windowing, std::uintptr_t windowId, std::string_view reason,
                               const Logger& logger) {
    const bool requested = windowing.requestActivation(windowId);
    logger.info("Requested targeted activation for " + std::string(reason) +
                ". Window activation returned " + (requested ? "true" : "false") + ".");
    return requested;
}

}  // namespace mirvel
