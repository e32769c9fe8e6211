/*
 * Converts the two kinds of answer, and the learning card either may carry, to JSON and back. Each
 * toJson builds an object key by key, and the matching fromJson reads the same keys through one
 * reader, which then gives the final verdict. The card is nested through its own pair of methods,
 * so a change to its keys changes both answer formats.
 */
#include "model/ReadingAssistResult.h"
#include "model/WritingAssistResult.h"

namespace mirvel {

json::Json CandidateCardContent::toJson() const {
    return json::ObjectWriter()
        .set("headlinePhrase", headlinePhrase)
        .set("explanation", explanation)
        .set("usageNote", usageNote)
        .set("toneRegisterNote", toneRegisterNote)
        .set("examples", examples)
        .take();
}

// The fields are plain values, so a failed read can't be seen in them. The outcome comes from
// reader.result, which is why the record is returned through it and not directly.
std::optional<CandidateCardContent> CandidateCardContent::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    CandidateCardContent result{
        .headlinePhrase = reader.required<Text>("headlinePhrase"),
        .explanation = reader.required<Text>("explanation"),
        .usageNote = reader.required<Text>("usageNote"),
        .toneRegisterNote = reader.required<Text>("toneRegisterNote"),
        .examples = reader.required<std::vector<Text>>("examples"),
    };
    return reader.result(std::move(result));
}

// Keys written with set are those fromJson requires, and keys written with setIfPresent are those
// it reads as optional. Keep the two sides matched when a field is added.
json::Json WritingAssistResult::toJson() const {
    return json::ObjectWriter()
        .set("primarySuggestion", primarySuggestion)
        .set("alternatives", alternatives)
        .set("explanation", explanation)
        .setIfPresent("learningInsight", learningInsight)
        .take();
}

std::optional<WritingAssistResult> WritingAssistResult::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    WritingAssistResult result{
        .primarySuggestion = reader.required<Text>("primarySuggestion"),
        .alternatives = reader.required<std::vector<Text>>("alternatives"),
        .explanation = reader.required<Text>("explanation"),
        .learningInsight = reader.optional<CandidateCardContent>("learningInsight"),
    };
    return reader.result(std::move(result));
}

json::Json ReadingAssistResult::toJson() const {
    return json::ObjectWriter()
        .setIfPresent("translation", translation)
        .set("meaning", meaning)
        .set("usage", usage)
        .set("alternatives", alternatives)
        .setIfPresent("saveSuggestion", saveSuggestion)
        .take();
}

std::optional<ReadingAssistResult> ReadingAssistResult::fromJson(const json::Json& value) {
    json::ObjectReader reader(value);
    // Designated initialisers must follow the order of declaration in the struct, so a reordered
    // field there must be moved here too.
    ReadingAssistResult result{
        .translation = reader.optional<Text>("translation"),
        .meaning = reader.required<Text>("meaning"),
        .usage = reader.required<Text>("usage"),
        .alternatives = reader.required<std::vector<Text>>("alternatives"),
        .saveSuggestion = reader.optional<CandidateCardContent>("saveSuggestion"),
    };
    return reader.result(std::move(result));
}

}  // namespace mirvel
