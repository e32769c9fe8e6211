#pragma once

#include "model/AssistanceRequest.h"
#include "model/SelectionContext.h"

#include <optional>

namespace mirvel {

// Decides whether a selection is being written or read. Deterministic and stateless: the same
// context always routes the same way, from any thread.
class ContextRouter {
public:
    AssistanceRequest route(const SelectionContext& context) const;

    // Only the detected mode of the same decision; may be ambiguous.
    InteractionMode detectedMode(const SelectionContext& context) const;

    static RoutingAppBias appBias(const std::optional<Text>& sourceAppHint, const std::optional<Text>& sourcePageHint);
    static RoutingTextBias textBias(const Text& selectedText, std::int64_t selectionLength);
};

}  // namespace mirvel
