/*
 * Hands over the default cache folder and ManagedLocalRuntime::shared as an uncalled function, so
 * building the pair asks for no runtime.
 */
#include "settingswindow/LocalModelRuntimes.h"

#include "local/ManagedLocalDefaults.h"

namespace mirvel {

LocalModelRuntimes LocalModelRuntimes::shared() {
    return {ManagedLocalDefaults::cacheDirectory(), &ManagedLocalRuntime::shared};
}

}  // namespace mirvel
