/*
 * Turns a card into the symbol and two texts of its row; without a source line the caption is just
 * type and date, as in "Writing - Mar 3, 2026".
 */
#include "library/LibraryRowPlan.h"

#include "kit/PanelDisplayText.h"
#include "store/ScenarioCardCaptions.h"

namespace mirvel {
namespace {

// More characters than the widest sidebar shows on one line.
constexpr int rowHeadlineLimit = 200;

}  // namespace

LibraryRowPlan LibraryRowPlan::make(const ScenarioCard& card) {
    const bool isWriting = card.sourceType == SourceType::writing;
    std::string caption = ScenarioCardCaptions::sourceTypeTitle(card) + " - ";
    if (const auto sourceLine = ScenarioCardCaptions::sourceLine(card)) caption += *sourceLine + " - ";
    caption += ScenarioCardCaptions::savedDateText(card);
    const QString headline = QString::fromStdString(card.headlinePhrase.str());
    // The headline is capped first, so a very long phrase is cut before it is put on one line.
    return {isWriting ? "square.and.pencil" : "book.closed",
            displayText::oneLine(displayText::capped(headline, rowHeadlineLimit)).toStdString(), std::move(caption)};
}

}  // namespace mirvel
