#pragma once

#include "model/ScenarioCard.h"

#include <optional>
#include <string>

namespace mirvel {

// The stored form of one card, attribute for attribute.
struct ScenarioCardRecord {
    Uuid id;
    Text headlinePhrase;
    Text explanation;
    Text usageNote;
    Text toneRegisterNote;
    std::string sourceTypeRawValue;
    Text sourceText;
    std::optional<Text> rewrittenText;
    std::optional<Text> sourceAppHint;
    std::optional<Text> sourcePageHint;
    Instant createdAt;
    std::optional<Text> userNote;
    // The examples packed as a JSON array of strings.
    std::string examplesData;

    ScenarioCardRecord() = default;
    explicit ScenarioCardRecord(const ScenarioCard& card);

    // Overwrites every field but `id` from the card, creation time and note included.
    void update(const ScenarioCard& card);
    ScenarioCard scenarioCard() const&;
    // The same without copying the texts.
    ScenarioCard scenarioCard() &&;

    bool operator==(const ScenarioCardRecord&) const = default;
};

}  // namespace mirvel
