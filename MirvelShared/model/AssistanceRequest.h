#pragma once

#include "model/RoutingDiagnostics.h"
#include "model/SelectionContext.h"

namespace mirvel {

// A routed selection. The effective mode is what the prompt, the parser and the card factory
// act on; it is never ambiguous.
struct AssistanceRequest {
    SelectionContext context;
    InteractionMode detectedMode = InteractionMode::ambiguous;
    InteractionMode effectiveMode = InteractionMode::reading;
    RoutingDiagnostics routingDiagnostics;

    bool operator==(const AssistanceRequest&) const = default;
};

}  // namespace mirvel
