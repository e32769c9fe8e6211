#pragma once

#include "model/ScenarioCard.h"

#include <optional>
#include <string>

namespace mirvel {

// The view state of the Library workspace that is not the model's: the card awaiting
// confirmation of its deletion, the error shown in the alert, whether closing the window waits
// on the user's answer about unsaved notes, and the window's pin state.
struct LibraryWorkspaceViewState {
    std::optional<ScenarioCard> cardPendingDeletion;
    std::optional<std::string> presentedErrorMessage;
    bool isAskingToClose = false;
    bool isPinned = false;
    bool operator==(const LibraryWorkspaceViewState&) const = default;
};

}  // namespace mirvel
