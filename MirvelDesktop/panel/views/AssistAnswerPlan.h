#pragma once

#include "engine/AssistanceStreamEvent.h"
#include "model/AssistanceOutcome.h"
#include "panel/views/StreamingAssistAlternativesSection.h"
#include "panel/views/StreamingAssistCandidateCardSection.h"
#include "panel/views/StreamingAssistPrimarySection.h"
#include "panel/views/StreamingAssistTextSection.h"
#include "panel/views/StreamingAnswerReader.h"

#include <optional>

namespace mirvel {

// What an answer shows, in order, whether it is still streaming or finished: the finished
// answer is laid out like the streaming one with every field ready, so both are drawn by the
// same sections.
//   writing: the "Rewrite" heading, the lead rewrite with its rationale, the alternatives;
//   reading: the translation (when asked for) and a divider, then the explanation;
//   both:    a divider and the learning card, unless the card is hidden.
struct AssistAnswerPlan {
    bool writingLayout = false;
    std::optional<StreamingAssistTextSection> translation;
    StreamingAssistPrimarySection primary;
    std::optional<StreamingAssistAlternativesSection> alternatives;
    StreamingAssistCandidateCardSection card;
    // Whether the panel can put a chosen rewrite in place of the selection.
    bool offersRewrites = false;

    // The plan of an answer still arriving, read from all the text received so far by `reader`,
    // which goes on from where it stopped when it read the answer before.
    static AssistAnswerPlan streaming(const AssistanceStreamProgress& progress, bool offersRewrites,
                                      StreamingAnswerReader& reader);
    // The plan of a finished answer.
    static AssistAnswerPlan loaded(const AssistanceOutcome& outcome, bool canSaveCard, bool isSaved,
                                   bool offersRewrites);

    // The lead rewrite can be chosen once it has arrived whole; an alternative whenever it is
    // shown. Neither when the panel cannot replace the selection.
    bool leadRowSelectable() const { return offersRewrites && primary.body.isReady(); }
    bool alternativeRowsSelectable() const { return offersRewrites; }
    bool showsCardDivider() const { return card.state.kind != StreamingAssistCandidateCardState::Kind::hidden; }

    bool operator==(const AssistAnswerPlan&) const = default;
};

// The section builders of a streaming answer, each reading the text received so far.
StreamingAssistPrimarySection makePrimarySection(InteractionMode mode, StreamingAnswerReader& answer);
// Nothing unless writing.
std::optional<StreamingAssistAlternativesSection> makeAlternativesSection(InteractionMode mode,
                                                                          StreamingAnswerReader& answer);
StreamingAssistTextSection makeTranslationSection(StreamingAnswerReader& answer);
StreamingAssistCandidateCardSection makeCandidateCardSection(InteractionMode mode, StreamingAnswerReader& answer);

}  // namespace mirvel
