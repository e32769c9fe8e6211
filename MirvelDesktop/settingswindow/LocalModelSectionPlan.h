#pragma once

#include "local/ManagedLocalModel.h"
#include "local/ManagedLocalStatus.h"
#include "settings/LLMProviderKind.h"
#include "settingswindow/SettingsMenuPlan.h"

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

class LocalModelController;

// The buttons of the local-model section.
enum class LocalModelAction { download, retrySetup, refresh, updateFiles, deleteFiles };

struct LocalModelButtonPlan {
    LocalModelAction action;
    std::string title;
    bool isProminent = false;
    bool isEnabled = true;

    bool operator==(const LocalModelButtonPlan&) const = default;
};

// What the local-model section shows for the controller's state and the selected kind.
struct LocalModelSectionPlan {
    // The progress bar: a fraction from 0 to 1, or nothing for a bar that only shows activity.
    struct Progress {
        std::optional<double> fraction;
        bool operator==(const Progress&) const = default;
    };

    SettingsMenuPlan<ManagedLocalModel> modelMenu;
    std::string engine;
    std::string status;
    // Why the last preparation or deletion failed, under the status line.
    std::optional<std::string> failureReason;
    std::optional<Progress> progress;
    std::string repository;
    std::string cacheFolder;
    std::vector<LocalModelButtonPlan> buttons;
    std::optional<std::string> updateMessage;

    bool operator==(const LocalModelSectionPlan&) const = default;

    // What the controller's fields show with the kind selected in the settings.
    static LocalModelSectionPlan make(const ManagedLocalStatus& status, bool operationInProgress,
                                      const std::optional<std::string>& updateMessage, LLMProviderKind selectedProvider);
    static LocalModelSectionPlan make(const LocalModelController& controller, LLMProviderKind selectedProvider);
};

// The status line: "Checking model availability", "Downloading model (42%)", "Ready on this
// computer (4.25 GB)", "Setup needs attention", ...
std::string localModelStatusText(const ManagedLocalStatus& status);

// The on-device runtime as the status leaves it: "MLX", "MLX ready", "Loading MLX", "Unavailable".
std::string localModelEngineText(const ManagedLocalStatus& status);

// A download fraction that can be shown: clamped to 0...1; nothing when it is not a number.
std::optional<double> shownFraction(std::optional<double> fraction);

}  // namespace mirvel
