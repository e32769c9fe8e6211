/*
 * Builds the plan of an answer from the text received so far or from a finished outcome. While
 * streaming, the reader takes in the text first and the section builders then ask it for their
 * fields, a missing field becoming a pending state. A finished outcome goes through the same
 * builders with a reader that has read nothing, which supplies the titles and labels, and the
 * states are then overwritten with the outcome's values. Titles and labels are therefore written
 * once, and a section whose content did not change compares equal across the two paths.
 */
#include "panel/views/AssistAnswerPlan.h"

#include "panel/views/PartialAnswerReader.h"

namespace mirvel {
namespace {

bool isWriting(InteractionMode mode) { return mode == InteractionMode::writing; }

// Only a missing text is pending; a text that is present but empty counts as ready.
StreamingAssistTextState textState(std::optional<std::string> text) {
    return text ? StreamingAssistTextState::ready(std::move(*text)) : StreamingAssistTextState::pending();
}

std::vector<std::string> strings(const std::vector<Text>& texts) { return {texts.begin(), texts.end()}; }

// The finished answer's sections are the streaming ones with every field arrived, built from
// their pending form.
AssistAnswerPlan readyPlan(InteractionMode mode, std::string primary, std::string supporting) {
    AssistAnswerPlan plan;
    plan.writingLayout = isWriting(mode);
    // A reader that was given no text yields no fields, so the builder returns its pending form
    // and both states are replaced below.
    StreamingAnswerReader nothingArrived;
    plan.primary = makePrimarySection(mode, nothingArrived);
    plan.primary.body = StreamingAssistTextState::ready(std::move(primary));
    plan.primary.supportingText = StreamingAssistTextState::ready(std::move(supporting));
    return plan;
}

// The mode passed here only picks the key the card is looked up under, and with nothing read no
// key can match, so writing answers use this too. A missing card becomes hidden, not pending,
// because a finished answer will bring no more fields.
StreamingAssistCandidateCardSection loadedCard(const std::optional<CandidateCardContent>& card, bool canSave,
                                               bool isSaved) {
    StreamingAnswerReader nothingArrived;
    StreamingAssistCandidateCardSection section = makeCandidateCardSection(InteractionMode::reading, nothingArrived);
    section.state = card ? StreamingAssistCandidateCardState::ready(*card) : StreamingAssistCandidateCardState::hidden();
    section.canSave = canSave;
    section.isSaved = isSaved;
    return section;
}

}  // namespace

// Reads whatever the reader has taken in, so its read must come first. Both modes share this shape
// and differ in wording and in the fields the reader looks up.
StreamingAssistPrimarySection makePrimarySection(InteractionMode mode, StreamingAnswerReader& answer) {
    const bool writing = isWriting(mode);
    return {
        .title = writing ? "Best Rewrite" : "Explanation",
        .emphasized = false,
        .body = textState(answer.primaryText(mode)),
        .bodyPendingLabel = writing ? "Drafting rewrite..." : "Explaining meaning...",
        .supportingText = textState(answer.supportingText(mode)),
        .supportingPendingLabel = writing ? "Adding rationale..." : "Adding usage...",
    };
}

std::optional<StreamingAssistAlternativesSection> makeAlternativesSection(InteractionMode mode,
                                                                          StreamingAnswerReader& answer) {
    if (!isWriting(mode)) return std::nullopt;
    // A missing list and an empty one both stay pending here, since entries may still arrive: no
    // list or zero entries gives pending, two entries give ready with both. Hiding the section is
    // left to the finished plan.
    auto items = answer.stringArrayValue("alternatives");
    return StreamingAssistAlternativesSection{
        .title = "Alternative",
        .itemLabel = "Option",
        .state = items && !items->empty() ? StreamingAssistAlternativesState::ready(std::move(*items))
                                          : StreamingAssistAlternativesState::pending(),
        .pendingLabel = "Finding alternatives...",
    };
}

StreamingAssistTextSection makeTranslationSection(StreamingAnswerReader& answer) {
    return {
        .title = "Translation",
        .emphasized = false,
        .body = textState(answer.translationText()),
        .pendingLabel = "Translating...",
    };
}

// While streaming the card is pending or ready but not hidden, so its divider shows from the
// start. Whether it can be saved is left at the section's defaults; only a finished answer sets
// that.
StreamingAssistCandidateCardSection makeCandidateCardSection(InteractionMode mode, StreamingAnswerReader& answer) {
    auto card = answer.candidateCardValue(partialAnswer::candidateCardKey(mode));
    return {
        .state = card ? StreamingAssistCandidateCardState::ready(std::move(*card))
                      : StreamingAssistCandidateCardState::pending(),
        .pendingLabel = "Checking if this is worth saving...",
    };
}

AssistAnswerPlan AssistAnswerPlan::streaming(const AssistanceStreamProgress& progress, bool offersRewrites,
                                             StreamingAnswerReader& reader) {
    // The progress must carry a request, as it is dereferenced without a test.
    const InteractionMode mode = progress.request->effectiveMode;
    // Has to run before the builders below, which see only what the reader has taken in. The whole
    // text is passed each time, not just the newest piece.
    reader.read(progress.responseText.view());
    AssistAnswerPlan plan;
    plan.writingLayout = isWriting(mode);
    // Depends on the progress flag and not on received text, so the section is already there as
    // pending when its text arrives, and the view need not rebuild for it.
    if (!plan.writingLayout && progress.includesReadingTranslation) plan.translation = makeTranslationSection(reader);
    plan.primary = makePrimarySection(mode, reader);
    plan.alternatives = makeAlternativesSection(mode, reader);
    plan.card = makeCandidateCardSection(mode, reader);
    plan.offersRewrites = offersRewrites;
    return plan;
}

AssistAnswerPlan AssistAnswerPlan::loaded(const AssistanceOutcome& outcome, bool canSaveCard, bool isSaved,
                                          bool offersRewrites) {
    if (const WritingAssistResult* writing = outcome.result.writing()) {
        AssistAnswerPlan plan = readyPlan(InteractionMode::writing, writing->primarySuggestion, writing->explanation);
        StreamingAnswerReader nothingArrived;
        plan.alternatives = makeAlternativesSection(InteractionMode::writing, nothingArrived);
        // The builder left this pending, which would promise alternatives that can no longer come;
        // an empty list hides them.
        plan.alternatives->state = writing->alternatives.empty()
                                       ? StreamingAssistAlternativesState::hidden()
                                       : StreamingAssistAlternativesState::ready(strings(writing->alternatives));
        plan.card = loadedCard(writing->learningInsight, canSaveCard, isSaved);
        plan.offersRewrites = offersRewrites;
        return plan;
    }
    // A reading answer offers no rewrite to choose.
    const ReadingAssistResult& reading = *outcome.result.reading();
    // A result that is not writing must be a reading one. The offersRewrites argument is left
    // unused here, so the plan keeps false even when the panel could replace the selection.
    AssistAnswerPlan plan = readyPlan(InteractionMode::reading, reading.meaning, reading.usage);
    // The result itself decides this: if the streaming plan had a translation section and the
    // result has none, the layout differs and the view is built anew.
    if (reading.translation) {
        StreamingAnswerReader nothingArrived;
        plan.translation = makeTranslationSection(nothingArrived);
        plan.translation->body = StreamingAssistTextState::ready(*reading.translation);
    }
    plan.card = loadedCard(reading.saveSuggestion, canSaveCard, isSaved);
    return plan;
}

}  // namespace mirvel
