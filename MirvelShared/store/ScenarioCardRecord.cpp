#include "store/ScenarioCardRecord.h"

#include "store/PackedList.h"

namespace mirvel {
namespace {

constexpr std::string_view writingRawValue = "writing";

}  // namespace

ScenarioCardRecord::ScenarioCardRecord(const ScenarioCard& card) : id(card.id) { update(card); }

void ScenarioCardRecord::update(const ScenarioCard& card) {
    headlinePhrase = card.headlinePhrase;
    explanation = card.explanation;
    usageNote = card.usageNote;
    toneRegisterNote = card.toneRegisterNote;
    sourceTypeRawValue = std::string(enumName(card.sourceType));
    sourceText = card.sourceText;
    rewrittenText = card.rewrittenText;
    sourceAppHint = card.sourceAppHint;
    sourcePageHint = card.sourcePageHint;
    createdAt = card.createdAt;
    userNote = card.userNote;
    examplesData = packedList::pack(card.examples);
}

ScenarioCard ScenarioCardRecord::scenarioCard() const {
    return ScenarioCard{
        .id = id,
        .headlinePhrase = headlinePhrase,
        .explanation = explanation,
        .usageNote = usageNote,
        .toneRegisterNote = toneRegisterNote,
        .examples = packedList::unpack<Text>(examplesData),
        // Anything but the exact writing value, a damaged one included, reads as a reading card.
        .sourceType = sourceTypeRawValue == writingRawValue ? SourceType::writing : SourceType::reading,
        .sourceText = sourceText,
        .rewrittenText = rewrittenText,
        .sourceAppHint = sourceAppHint,
        .sourcePageHint = sourcePageHint,
        .createdAt = createdAt,
        .userNote = userNote,
    };
}

}  // namespace mirvel
