/*
 * Converts the record of one routing decision to JSON and back. The signals, both modes and the
 * summary are required on reading, while the role and subrole of the focused element may be
 * absent.
 */
#include "model/RoutingDiagnostics.h"

namespace mirvel {

json::Json RoutingDiagnostics::toJson() const {
    return json::ObjectWriter()
        .set("editability", editability)
        .setIfPresent("focusedElementRole", focusedElementRole)
        .setIfPresent("focusedElementSubrole", focusedElementSubrole)
        .set("appBias", appBias)
        .set("textBias", textBias)
        .set("detectedMode", detectedMode)
        .set("effectiveMode", effectiveMode)
        .set("reasonSummary", reasonSummary)
        .take();
}

std::optional<RoutingDiagnostics> RoutingDiagnostics::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    RoutingDiagnostics result{
        .editability = reader.required<SelectionEditability>("editability"),
        .focusedElementRole = reader.optional<Text>("focusedElementRole"),
        .focusedElementSubrole = reader.optional<Text>("focusedElementSubrole"),
        .appBias = reader.required<RoutingAppBias>("appBias"),
        .textBias = reader.required<RoutingTextBias>("textBias"),
        .detectedMode = reader.required<InteractionMode>("detectedMode"),
        .effectiveMode = reader.required<InteractionMode>("effectiveMode"),
        .reasonSummary = reader.required<Text>("reasonSummary"),
    };
    return reader.result(std::move(result));
}

}  // namespace mirvel
