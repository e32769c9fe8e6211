/*
 * Builds a Library row's symbol, headline and caption. Without a source line its separator goes
 * too, so the caption reads "type - date" instead of "type - source - date".
 */
#include "library/LibraryRowPlan.h"

#include "store/ScenarioCardCaptions.h"

namespace mirvel {

LibraryRowPlan LibraryRowPlan::make(const ScenarioCard& card) {
    const bool isWriting = card.sourceType == SourceType::writing;
    std::string caption = ScenarioCardCaptions::sourceTypeTitle(card) + " - ";
    if (const auto sourceLine = ScenarioCardCaptions::sourceLine(card)) caption += *sourceLine + " - ";
    caption += ScenarioCardCaptions::savedDateText(card);
    return {isWriting ? "square.and.pencil" : "book.closed", card.headlinePhrase.str(), std::move(caption)};
}

}  // namespace mirvel
