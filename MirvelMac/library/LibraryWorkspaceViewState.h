#pragma once

#include "model/ScenarioCard.h"

#include <optional>
#include <string>

namespace mirvel {

// The view state of the Library workspace that is not the model's: the card awaiting
// confirmation of its deletion, the error shown in the alert and the window's pin state.
struct LibraryWorkspaceViewState {
    std::optional<ScenarioCard> cardPendingDeletion;
    std::optional<std::string> presentedErrorMessage;
    bool isPinned = false;
    bool operator==(const LibraryWorkspaceViewState&) const = default;
};

}  // namespace mirvel
