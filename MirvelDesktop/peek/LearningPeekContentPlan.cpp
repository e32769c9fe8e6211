/*
 * Turns the state of the peek into plain values for the views to draw, without touching a widget.
 * The content plan settles on one of three kinds, and for a card it delegates to the card plan,
 * the only place where expansion makes a difference.
 */
#include "peek/LearningPeekContentPlan.h"

#include "store/ScenarioCardCaptions.h"

namespace mirvel {

LearningPeekCardPlan LearningPeekCardPlan::make(const ScenarioCard& card, bool isExpanded) {
    LearningPeekCardPlan plan;
    plan.headline = card.headlinePhrase;
    plan.explanation = card.explanation;
    for (const Text& example : card.examples) {
        // Checked before each push: of three examples, a collapsed card takes the first and stops
        // on the second pass, while an expanded one takes all three. A card with no examples
        // leaves the list empty either way.
        if (!isExpanded && !plan.visibleExamples.empty()) break;
        plan.visibleExamples.push_back(example);
    }
    // While collapsed, details stays empty, which is what the card view tests before it adds the
    // notes.
    if (isExpanded) {
        plan.details = Details{
            .usageTitle = "When you'd use it",
            .usageNote = card.usageNote,
            .toneTitle = "Tone",
            .toneNote = card.toneRegisterNote,
            .savedCaption = ScenarioCardCaptions::savedCaption(card),
        };
    }
    plan.isExpanded = isExpanded;
    plan.expandTitle = isExpanded ? "Less" : "More";
    plan.expandSymbol = isExpanded ? "chevron.up" : "chevron.down";
    return plan;
}

LearningPeekContentPlan LearningPeekContentPlan::make(const LearningPeekViewState& state, bool isExpanded) {
    LearningPeekContentPlan plan;
    // A card wins over a failure message, and the empty-store text is used when the state offers
    // neither.
    if (const ScenarioCard* card = state.card()) {
        plan.kind = Kind::card;
        plan.card = LearningPeekCardPlan::make(*card, isExpanded);
    } else if (const std::string* failure = state.failureMessage()) {
        plan.kind = Kind::failureMessage;
        plan.title = "Couldn't load your cards";
        plan.message = *failure;
    } else {
        plan.kind = Kind::emptyMessage;
        plan.title = "No learning cards yet";
        plan.message = "Learning Peek is stocked from cards you save in Quick Assist. Once one exists, Mirvel will "
                       "surface it here when no text is selected.";
    }
    return plan;
}

}  // namespace mirvel
