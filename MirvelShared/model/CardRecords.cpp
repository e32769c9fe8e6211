/*
 * Converts a saved card and its review schedule to JSON and back. The two records are separate
 * objects: the schedule carries no card id, so whoever stores them must keep the pair together. In
 * both, the writer and the reader share key names and agree on which fields may be absent.
 */
#include "model/ReviewState.h"
#include "model/ScenarioCard.h"

namespace mirvel {

json::Json ScenarioCard::toJson() const {
    return json::ObjectWriter()
        .set("id", id)
        .set("headlinePhrase", headlinePhrase)
        .set("explanation", explanation)
        .set("usageNote", usageNote)
        .set("toneRegisterNote", toneRegisterNote)
        .set("examples", examples)
        .set("sourceType", sourceType)
        .set("sourceText", sourceText)
        .setIfPresent("rewrittenText", rewrittenText)
        .setIfPresent("sourceAppHint", sourceAppHint)
        .setIfPresent("sourcePageHint", sourcePageHint)
        .set("createdAt", createdAt)
        .setIfPresent("userNote", userNote)
        .take();
}

std::optional<ScenarioCard> ScenarioCard::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    // sourceType is read as required, so the default of reading in the struct is not a fallback
    // for a card without that key. The hints, the rewrite and the user's note may be missing and
    // then stay empty optionals.
    ScenarioCard result{
        .id = reader.required<Uuid>("id"),
        .headlinePhrase = reader.required<Text>("headlinePhrase"),
        .explanation = reader.required<Text>("explanation"),
        .usageNote = reader.required<Text>("usageNote"),
        .toneRegisterNote = reader.required<Text>("toneRegisterNote"),
        .examples = reader.required<std::vector<Text>>("examples"),
        .sourceType = reader.required<SourceType>("sourceType"),
        .sourceText = reader.required<Text>("sourceText"),
        .rewrittenText = reader.optional<Text>("rewrittenText"),
        .sourceAppHint = reader.optional<Text>("sourceAppHint"),
        .sourcePageHint = reader.optional<Text>("sourcePageHint"),
        .createdAt = reader.required<Instant>("createdAt"),
        .userNote = reader.optional<Text>("userNote"),
    };
    return reader.result(std::move(result));
}

// easeHistory is written in its stored order, newest first, and nothing sorts it on reading. A
// card never reviewed has no lastReviewedAt but still has a due date.
json::Json ReviewState::toJson() const {
    return json::ObjectWriter()
        .set("easeHistory", easeHistory)
        .set("intervalDays", intervalDays)
        .set("dueDate", dueDate)
        .setIfPresent("lastReviewedAt", lastReviewedAt)
        .take();
}

std::optional<ReviewState> ReviewState::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    ReviewState result{
        .easeHistory = reader.required<std::vector<ReviewGrade>>("easeHistory"),
        .intervalDays = reader.required<std::int64_t>("intervalDays"),
        .dueDate = reader.required<Instant>("dueDate"),
        .lastReviewedAt = reader.optional<Instant>("lastReviewedAt"),
    };
    return reader.result(std::move(result));
}

}  // namespace mirvel
