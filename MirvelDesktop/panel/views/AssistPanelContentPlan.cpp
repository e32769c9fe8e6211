/*
 * Decides what the panel's column shows from one snapshot of its inputs. An idle state gives the
 * welcome card, a live selection with the preview provider gives the configuration prompt, and
 * everything else gives the body of its state. The reader is used only when a streaming answer is
 * the body.
 */
#include "panel/views/AssistPanelContentPlan.h"

namespace mirvel {
namespace {

// An answer's own request comes before the current context, which a newer capture may have
// replaced: an answer to "foo" keeps "foo" above it while the context already holds "bar".
std::string summaryText(const AssistPanelContentInputs& inputs) {
    if (const auto* progress = inputs.state.progress()) return progress->request->context.selectedText;
    if (const auto* outcome = inputs.state.outcome()) return outcome->request.context.selectedText;
    if (inputs.currentContext) return inputs.currentContext->selectedText;
    return inputs.lastCaptureFailureMessage.value_or("No live selection was captured.");
}

bool carriesCard(const AssistanceOutcome& outcome) {
    if (const auto* writing = outcome.result.writing()) return writing->learningInsight.has_value();
    return outcome.result.reading()->saveSuggestion.has_value();
}

AssistPanelContentPlan::Body stateBody(const AssistPanelContentInputs& inputs, StreamingAnswerReader& answerReader) {
    const AssistPanelViewState& state = inputs.state;
    if (const auto* progress = state.progress()) {
        return AssistAnswerPlan::streaming(*progress, inputs.canReplaceSelection, answerReader);
    }
    if (const auto* outcome = state.outcome()) {
        // A carried card gives canSave true until an ID is recorded, then canSave false and
        // isSaved true; without a card canSave is false either way.
        const bool isSaved = inputs.lastSavedCardID.has_value();
        return AssistAnswerPlan::loaded(*outcome, carriesCard(*outcome) && !isSaved, isSaved,
                                        inputs.canReplaceSelection);
    }
    // Idle was handled by the caller, so a failure message is expected here.
    return MessageCardPlan::failure(state.failureMessage() ? *state.failureMessage() : std::string());
}

}  // namespace

AssistPanelContentPlan AssistPanelContentPlan::make(const AssistPanelContentInputs& inputs,
                                                   StreamingAnswerReader& answerReader) {
    // Returns before the notice is made, so a replacement failure is not shown beside the welcome
    // card.
    if (inputs.state.kind() == AssistPanelViewState::Kind::idle) {
        return {std::nullopt, std::nullopt, MessageCardPlan::welcome(inputs.shortcutDisplayName)};
    }
    std::optional<MessageCardPlan> notice;
    if (inputs.lastReplacementFailureMessage) notice = MessageCardPlan::replacementFailure(*inputs.lastReplacementFailureMessage);
    // With a live selection and only the preview model, the panel asks for a real model instead
    // of showing the canned answer, whatever the state.
    if (inputs.hasLiveCapturedContext && inputs.selectedProvider == LLMProviderKind::preview) {
        // Leaves the reader untouched; a later plan still passes it the whole text.
        return {summaryText(inputs), std::move(notice), ModelConfigurationPromptPlan{}};
    }
    return {summaryText(inputs), std::move(notice), stateBody(inputs, answerReader)};
}

}  // namespace mirvel
