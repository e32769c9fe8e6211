#pragma once

#include "environment/AppEnvironment.h"
#include "llm/HostedModelCatalogClient.h"
#include "settingswindow/LocalModelRuntimes.h"

#include <functional>

namespace mirvel {

// What the settings reach beyond the environment: the desktop's accessibility settings, the
// managed models' runtimes and the providers' model lists. The defaults are the real ones.
struct SettingsWindowServices {
    std::function<void()> openAccessibilitySettings = mirvel::openAccessibilitySettings;
    LocalModelRuntimes localModels = LocalModelRuntimes::shared();
    HostedModelCatalogClient catalog = HostedModelCatalogClient();
};

}  // namespace mirvel
