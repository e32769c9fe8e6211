/*
 * Copies the model's fields and two settings into one value, from which the content can be planned
 * and which can be compared with an earlier one. Later changes in the model or the settings do not
 * reach it; it has to be read again.
 */
#include "panel/views/AssistPanelContentInputs.h"

#include "panel/model/AssistPanelModel.h"
#include "settings/MirvelSettingsStore.h"

namespace mirvel {

AssistPanelContentInputs AssistPanelContentInputs::read(const AssistPanelModel& model,
                                                       const MirvelSettingsStore& settings) {
    return {
        .state = model.state(),
        .currentContext = model.currentContext(),
        .hasLiveCapturedContext = model.hasLiveCapturedContext(),
        .lastCaptureFailureMessage = model.lastCaptureFailureMessage(),
        .lastSavedCardID = model.lastSavedCardID(),
        .lastReplacementFailureMessage = model.lastReplacementFailureMessage(),
        .canReplaceSelection = model.canReplaceSelection(),
        .shortcutDisplayName = settings.shortcut().displayText(),
        .selectedProvider = settings.llm().selectedProvider,
    };
}

}  // namespace mirvel
