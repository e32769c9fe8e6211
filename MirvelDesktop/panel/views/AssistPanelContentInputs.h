#pragma once

#include "core/Uuid.h"
#include "model/SelectionContext.h"
#include "panel/model/AssistPanelViewState.h"
#include "settings/LLMProviderKind.h"

#include <optional>
#include <string>

namespace mirvel {

class AssistPanelModel;
class MirvelSettingsStore;

// Everything the panel's content is drawn from: the panel model's observable fields and the two
// settings the panel reads.
struct AssistPanelContentInputs {
    AssistPanelViewState state = AssistPanelViewState::idle();
    std::optional<SelectionContext> currentContext;
    bool hasLiveCapturedContext = false;
    std::optional<std::string> lastCaptureFailureMessage;
    std::optional<Uuid> lastSavedCardID;
    std::optional<std::string> lastReplacementFailureMessage;
    bool canReplaceSelection = false;
    std::string shortcutDisplayName;
    LLMProviderKind selectedProvider = LLMProviderKind::preview;

    static AssistPanelContentInputs read(const AssistPanelModel& model, const MirvelSettingsStore& settings);

    bool operator==(const AssistPanelContentInputs&) const = default;
};

}  // namespace mirvel
