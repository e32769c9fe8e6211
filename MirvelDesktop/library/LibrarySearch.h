#pragma once

#include "model/ScenarioCard.h"

#include <QLocale>
#include <QString>

#include <string>
#include <string_view>

namespace mirvel {

// The one text a card is searched in: its thirteen texts in a fixed order, joined by single
// spaces. A missing text keeps its place, so two spaces then stand side by side and a query can
// never join the texts on either side of it.
std::string searchHaystack(const ScenarioCard& card);

// A search text as the Library applies it: trimmed, then looked for as one run (inner spaces
// included) ignoring letter case by the rules of the given locale. Diacritics count ("cafe" does
// not find "café"); canonically equivalent spellings of one letter match each other.
class LibrarySearchQuery {
public:
    explicit LibrarySearchQuery(std::string_view searchText, const QLocale& locale = QLocale());

    // False for a search text of only white space and line breaks.
    bool isActive() const { return !needle_.isEmpty(); }
    // Every card matches an inactive query.
    bool matches(const ScenarioCard& card) const;

private:
    QString folded(std::string_view text) const;

    QLocale locale_;
    QString needle_;
};

}  // namespace mirvel
