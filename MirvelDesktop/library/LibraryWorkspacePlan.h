#pragma once

#include "library/LibraryWorkspaceViewState.h"
#include "model/ScenarioCard.h"

#include <optional>
#include <string>
#include <vector>

namespace mirvel {

class LibraryBrowserModel;

// Everything the Library window's content shows at one moment, for the view to draw as it stands.
struct LibraryWorkspacePlan {
    // A titled placeholder with a symbol, where there is no list or no card to show.
    struct Unavailable {
        std::string title;
        std::string symbol;
        std::string description;
        bool operator==(const Unavailable&) const = default;
    };
    // Exactly one of five states, decided in this order: loading with no cards, a failed load
    // with no cards, a search that matches nothing, the list, no cards at all.
    struct Sidebar {
        enum class State { loading, loadFailed, noResults, list, empty };

        State state = State::empty;
        std::string loadingTitle;                 // loading
        std::optional<Unavailable> unavailable;   // loadFailed, noResults, empty
        std::vector<ScenarioCard> listedCards;    // list
        std::optional<Uuid> selectedCardID;       // list
        bool operator==(const Sidebar&) const = default;
    };
    struct Toolbar {
        bool canDeleteCard = false;
        std::string pinTitle;
        std::string pinSymbol;
        std::string pinTooltip;  // also the pin button's accessibility label
        bool operator==(const Toolbar&) const = default;
    };
    // A window-modal question or report.
    struct Alert {
        std::string title;
        std::string message;
        bool operator==(const Alert&) const = default;
    };

    Sidebar sidebar;
    std::optional<ScenarioCard> detailCard;         // the selected card
    std::optional<Unavailable> detailPlaceholder;   // when no card is selected
    Toolbar toolbar;
    std::optional<Alert> deletionConfirmation;
    std::optional<Alert> errorAlert;
    // Save, Discard or Cancel, while the window waits to close on notes not yet saved.
    std::optional<Alert> closeConfirmation;
    bool operator==(const LibraryWorkspacePlan&) const = default;

    // Reads the model's filtered list once.
    static LibraryWorkspacePlan make(const LibraryBrowserModel& model, const LibraryWorkspaceViewState& viewState);
};

}  // namespace mirvel
