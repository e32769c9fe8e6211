/*
 * Turns a local model's status into what its settings section shows: texts, buttons, progress bar
 * and messages. The controller overload of make only reads the controller's fields and passes them
 * on; the other overload runs the text, button and fraction helpers over that one status. Nothing
 * is kept between calls, so a changed status needs a new plan. The menu follows the kind selected
 * in the settings while the other parts follow the status, so both have to be current for them to
 * name the same model.
 */
#include "settingswindow/LocalModelSectionPlan.h"

#include "settings/ManagedLocalKinds.h"
#include "settingswindow/ByteCountText.h"
#include "settingswindow/LocalModelController.h"
#include "settingswindow/SettingsLayout.h"

#include <algorithm>
#include <cmath>

namespace mirvel {
namespace {

// The on-device runtime's short name.
constexpr std::string_view engineName = "MLX";

template <typename State>
bool is(const ManagedLocalStatus& status) {
    return std::holds_alternative<State>(status.state);
}

std::vector<SettingsMenuOption<ManagedLocalModel>> modelOptions() {
    std::vector<SettingsMenuOption<ManagedLocalModel>> options;
    // The menu order is the order of the enum's case table; the title comes from displayName, not
    // from the name in that table.
    for (const auto& [model, name] : EnumNames<ManagedLocalModel>::cases) options.push_back({model, std::string(displayName(model))});
    return options;
}

std::vector<LocalModelButtonPlan> actionButtons(const ManagedLocalStatus& status, bool operationInProgress) {
    // Both tests are needed: the flag covers only work this controller started, while the status
    // can report a runtime that is busy for another reason.
    const bool usable = !operationInProgress && !isBusy(status);
    std::vector<LocalModelButtonPlan> planned;
    if (is<ManagedLocalStatus::NotDownloaded>(status)) planned.push_back({LocalModelAction::download, "Download", true, true});
    if (is<ManagedLocalStatus::Failed>(status)) planned.push_back({LocalModelAction::retrySetup, "Retry Setup", true, true});
    // Refresh is in every row. An available model gives Refresh, Update Files and Delete, and
    // while an operation runs the same three stay in place, disabled, so the row does not jump.
    planned.push_back({LocalModelAction::refresh, "Refresh", false, usable});
    if (is<ManagedLocalStatus::Available>(status)) {
        planned.push_back({LocalModelAction::updateFiles, "Update Files", false, usable});
        planned.push_back({LocalModelAction::deleteFiles, "Delete", false, usable});
    }
    return planned;
}

}  // namespace

std::optional<double> shownFraction(std::optional<double> fraction) {
    // NaN has to go before the clamp, because its comparisons are all false and clamp would return
    // it unchanged; the percentage text would then convert NaN to an int, which is undefined.
    // Other values are pulled into range: -0.2 becomes 0 and 1.3 becomes 1.
    if (!fraction || std::isnan(*fraction)) return std::nullopt;
    return std::clamp(*fraction, 0.0, 1.0);
}

std::string localModelStatusText(const ManagedLocalStatus& status) {
    // The branches are chosen at compile time for each alternative of the state. The last one
    // takes whatever is not named before it, Failed included, so a newly added state compiles
    // without its own text and reads as needing attention.
    return std::visit(
        [](const auto& state) -> std::string {
            using State = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<State, ManagedLocalStatus::Checking>) {
                return "Checking model availability";
            } else if constexpr (std::is_same_v<State, ManagedLocalStatus::NotDownloaded>) {
                return "Not downloaded";
            } else if constexpr (std::is_same_v<State, ManagedLocalStatus::Downloading>) {
                const auto fraction = shownFraction(state.progress);
                if (!fraction) return "Downloading model";
                // Cutting off instead of rounding keeps an unfinished download from reading as
                // complete: 0.999 gives 99%, where rounding would give 100%.
                return "Downloading model (" + std::to_string(static_cast<int>(std::trunc(*fraction * 100))) + "%)";
            } else if constexpr (std::is_same_v<State, ManagedLocalStatus::Loading>) {
                return "Preparing local model";
            } else if constexpr (std::is_same_v<State, ManagedLocalStatus::Available>) {
                return "Ready on this computer (" + byteCountText(state.sizeBytes) + ")";
            } else if constexpr (std::is_same_v<State, ManagedLocalStatus::Deleting>) {
                return "Removing local files";
            } else {
                return "Setup needs attention";
            }
        },
        status.state);
}

std::string localModelEngineText(const ManagedLocalStatus& status) {
    // Available alone is not enough for "ready": files that are on disk but not loaded in memory
    // fall through to the bare engine name.
    if (const auto* available = std::get_if<ManagedLocalStatus::Available>(&status.state); available && available->loadedInMemory) {
        return std::string(engineName) + " ready";
    }
    if (is<ManagedLocalStatus::Failed>(status)) return "Unavailable";
    if (is<ManagedLocalStatus::Loading>(status)) return "Loading " + std::string(engineName);
    return std::string(engineName);
}

LocalModelSectionPlan LocalModelSectionPlan::make(const LocalModelController& controller, LLMProviderKind selectedProvider) {
    return make(controller.status(), controller.operationInProgress(), controller.updateMessage(), selectedProvider);
}

LocalModelSectionPlan LocalModelSectionPlan::make(const ManagedLocalStatus& status, bool operationInProgress,
                                                  const std::optional<std::string>& updateMessage, LLMProviderKind selectedProvider) {
    // A selected kind that is no managed local model has no menu entry of its own, so gemma4_E4B
    // is selected instead.
    LocalModelSectionPlan plan{
        .modelMenu = SettingsMenuPlan<ManagedLocalModel>::make(
            settingsMenuWidth, modelOptions(), managedLocalModel(selectedProvider).value_or(ManagedLocalModel::gemma4_E4B)),
        .engine = localModelEngineText(status),
        .status = localModelStatusText(status),
        .repository = status.repositoryID,
        .cacheFolder = status.cacheDirectory.string(),
        .buttons = actionButtons(status, operationInProgress),
        .updateMessage = updateMessage,
    };
    if (const auto* failed = std::get_if<ManagedLocalStatus::Failed>(&status.state)) plan.failureReason = failed->message.str();
    if (const auto* downloading = std::get_if<ManagedLocalStatus::Downloading>(&status.state)) {
        // An engaged Progress means a bar is shown, even when its fraction is empty. A download at
        // 0.42 fills it to 0.42, and one without a usable fraction only shows activity.
        plan.progress = Progress{shownFraction(downloading->progress)};
    } else if (is<ManagedLocalStatus::Loading>(status) || is<ManagedLocalStatus::Deleting>(status)) {
        // Loading and deleting report no fraction, so their bar only shows activity. The remaining
        // states leave progress unset and have no bar.
        plan.progress = Progress{};
    }
    return plan;
}

}  // namespace mirvel
