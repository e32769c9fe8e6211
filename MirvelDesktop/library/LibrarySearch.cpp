/*
 * Joins a card's texts into one string and looks for the query in it. Both sides go through the
 * same folded(), which is what makes them comparable; the query is folded once, the card's text
 * again at each match.
 */
#include "library/LibrarySearch.h"

#include "core/Unicode.h"
#include "store/ScenarioCardCaptions.h"

namespace mirvel {
namespace {

std::string textOrEmpty(const std::optional<Text>& text) { return text ? text->str() : std::string(); }

std::string joinedBySpaces(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        // Compares addresses, not contents, so only the first part goes without a space, even if a
        // later one equals it.
        if (&part != &parts.front()) joined += ' ';
        joined += part;
    }
    return joined;
}

}  // namespace

std::string searchHaystack(const ScenarioCard& card) {
    const std::vector<std::string> examples(card.examples.begin(), card.examples.end());
    return joinedBySpaces({
        card.headlinePhrase.str(),
        card.explanation.str(),
        card.usageNote.str(),
        card.toneRegisterNote.str(),
        joinedBySpaces(examples),
        textOrEmpty(card.userNote),
        card.sourceText.str(),
        textOrEmpty(card.rewrittenText),
        textOrEmpty(card.sourceAppHint),
        textOrEmpty(card.sourcePageHint),
        ScenarioCardCaptions::sourceLine(card).value_or(""),
        ScenarioCardCaptions::sourceTypeTitle(card),
        ScenarioCardCaptions::savedCaption(card),
    });
}

// folded() uses locale_, so locale_ has to stay declared before needle_ in the class: members are
// initialised in that order.
LibrarySearchQuery::LibrarySearchQuery(std::string_view searchText, const QLocale& locale)
    : locale_(locale), needle_(folded(unicode::trimmedView(searchText))) {}

bool LibrarySearchQuery::matches(const ScenarioCard& card) const {
    return !isActive() || folded(searchHaystack(card)).contains(needle_);
}

QString LibrarySearchQuery::folded(std::string_view text) const {
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Composing first turns an "e" followed by a combining acute accent into the single character
    // "é".
    return locale_.toLower(string.normalized(QString::NormalizationForm_C));
}

}  // namespace mirvel
