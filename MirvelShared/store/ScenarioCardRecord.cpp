/*
 * Maps a card to its stored record and back. Most fields pass through unchanged; the source type
 * is stored as its name and the examples as a packed list. Reading back tolerates damage in both
 * of these, so a bad value does not cost the rest of the card.
 */
#include "store/ScenarioCardRecord.h"

#include "store/PackedList.h"

namespace mirvel {
namespace {

// Must stay equal to the name that `enumName` gives for writing; otherwise saved writing cards
// would read back as reading cards.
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

// Copies the record and converts the temporary copy, which selects the overload below, so the
// field mapping exists only once.
ScenarioCard ScenarioCardRecord::scenarioCard() const& { return ScenarioCardRecord(*this).scenarioCard(); }

// The texts are moved out, so the record must not be written to the store or converted again
// afterwards.
ScenarioCard ScenarioCardRecord::scenarioCard() && {
    return ScenarioCard{
        .id = id,
        .headlinePhrase = std::move(headlinePhrase),
        .explanation = std::move(explanation),
        .usageNote = std::move(usageNote),
        .toneRegisterNote = std::move(toneRegisterNote),
        .examples = packedList::unpack<Text>(examplesData),
        // Anything but the exact writing value, a damaged one included, reads as a reading card.
        .sourceType = sourceTypeRawValue == writingRawValue ? SourceType::writing : SourceType::reading,
        .sourceText = std::move(sourceText),
        .rewrittenText = std::move(rewrittenText),
        .sourceAppHint = std::move(sourceAppHint),
        .sourcePageHint = std::move(sourcePageHint),
        .createdAt = createdAt,
        .userNote = std::move(userNote),
    };
}

}  // namespace mirvel
