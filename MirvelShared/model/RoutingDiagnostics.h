#pragma once

#include "core/Json.h"
#include "model/InteractionMode.h"
#include "model/RoutingAppBias.h"
#include "model/RoutingTextBias.h"
#include "model/SelectionEditability.h"

#include <optional>

namespace mirvel {

// The signals behind one routing decision, kept with the request as a diagnostic.
struct RoutingDiagnostics {
    SelectionEditability editability = SelectionEditability::unknown;
    std::optional<Text> focusedElementRole;
    std::optional<Text> focusedElementSubrole;
    RoutingAppBias appBias = RoutingAppBias::neutral;
    RoutingTextBias textBias = RoutingTextBias::neutral;
    InteractionMode detectedMode = InteractionMode::ambiguous;
    InteractionMode effectiveMode = InteractionMode::reading;
    // The router's reason sentences joined by single spaces.
    Text reasonSummary;

    bool operator==(const RoutingDiagnostics&) const = default;
    json::Json toJson() const;
    static std::optional<RoutingDiagnostics> fromJson(const json::Json& value);
};

}  // namespace mirvel
