/*
 * Builds a study card from a finished outcome, or returns nothing when the answer brought no card
 * content. Reading and writing results keep that content in different fields; makeCard points at
 * whichever applies and fills one common card from it. Only a writing card also gets a rewritten
 * text, chosen by looking for the headline phrase in the suggestions.
 */
#include "engine/ScenarioCardFactory.h"

#include "core/Unicode.h"

namespace mirvel {
namespace {

// The search resumes where the text closed up, so "......" loses both ellipses. The part must not
// be empty, as it would match in place forever.
void removeAll(std::string& text, std::string_view part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// The rewrite the card's phrase was taken from: a headline written as a template ("Would you
// be open to...") is searched for without its ellipsis.
Text rewriteHoldingHeadline(const WritingAssistResult& writing, const Text& headlinePhrase) {
    std::string needle = headlinePhrase.str();
    removeAll(needle, "...");
    removeAll(needle, "\u2026");
    needle = unicode::trimmed(needle);
    // A headline of nothing but an ellipsis leaves no phrase to look for.
    if (needle.empty()) return writing.primarySuggestion;
    if (unicode::containsIgnoringCaseAndDiacritics(writing.primarySuggestion.str(), needle)) {
        return writing.primarySuggestion;
    }
    for (const auto& alternative : writing.alternatives) {
        if (unicode::containsIgnoringCaseAndDiacritics(alternative.str(), needle)) return alternative;
    }
    // No rewrite contains the phrase, so the card falls back to the main suggestion rather than
    // going without one.
    return writing.primarySuggestion;
}

}  // namespace

std::optional<ScenarioCard> ScenarioCardFactory::makeCard(const AssistanceOutcome& outcome, Instant createdAt) const {
    const SelectionContext& context = outcome.request.context;
    const SourceType sourceType =
        outcome.request.effectiveMode == InteractionMode::writing ? SourceType::writing : SourceType::reading;

    const CandidateCardContent* content = nullptr;
    std::optional<Text> rewrittenText;
    if (const auto* reading = outcome.result.reading()) {
        if (!reading->saveSuggestion) return std::nullopt;
        content = &*reading->saveSuggestion;
    } else {
        // A result that is not a reading one must be a writing one, or this dereference is
        // invalid.
        const WritingAssistResult& writing = *outcome.result.writing();
        if (!writing.learningInsight) return std::nullopt;
        content = &*writing.learningInsight;
        rewrittenText = rewriteHoldingHeadline(writing, content->headlinePhrase);
    }

    return ScenarioCard{
        .id = Uuid::random(),
        .headlinePhrase = content->headlinePhrase,
        .explanation = content->explanation,
        .usageNote = content->usageNote,
        .toneRegisterNote = content->toneRegisterNote,
        .examples = content->examples,
        .sourceType = sourceType,
        .sourceText = context.selectedText,
        .rewrittenText = std::move(rewrittenText),
        .sourceAppHint = context.sourceAppHint,
        .sourcePageHint = context.sourcePageHint,
        .createdAt = createdAt,
        .userNote = std::nullopt,
    };
}

}  // namespace mirvel
