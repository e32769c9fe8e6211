#pragma once

#include "core/Instant.h"
#include "core/Json.h"
#include "core/Uuid.h"
#include "model/SourceType.h"

#include <optional>
#include <vector>

namespace mirvel {

// One saved learning card; its identity is `id`.
struct ScenarioCard {
    Uuid id;
    Text headlinePhrase;
    Text explanation;
    Text usageNote;
    Text toneRegisterNote;
    std::vector<Text> examples;
    SourceType sourceType = SourceType::reading;
    Text sourceText;
    // For a writing card, the rewrite the phrase comes from.
    std::optional<Text> rewrittenText;
    std::optional<Text> sourceAppHint;
    std::optional<Text> sourcePageHint;
    Instant createdAt;
    std::optional<Text> userNote;

    bool operator==(const ScenarioCard&) const = default;
    json::Json toJson() const;
    static std::optional<ScenarioCard> fromJson(const json::Json& value);
};

}  // namespace mirvel
