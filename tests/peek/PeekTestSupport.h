#pragma once

#include "library/LibraryTestSupport.h"

#include <string>
#include <vector>

namespace mirvel::testing {

// A saved card with the given examples and notes, saved `minutesAgo` minutes before a fixed
// moment (cards built with growing ages come back newest first in the order built).
inline ScenarioCard peekCard(std::string headline, std::vector<Text> examples = {}, int minutesAgo = 0) {
    ScenarioCard card = libraryCard(std::move(headline), minutesAgo);
    card.examples = std::move(examples);
    return card;
}

}  // namespace mirvel::testing
