#pragma once

#include "model/ScenarioCard.h"

#include <optional>
#include <string>

// The short texts the windows show about a card, computed from the card alone.
namespace mirvel::ScenarioCardCaptions {

// The application and the page's name joined by " · ", or the one that is present.
std::optional<std::string> sourceLine(const ScenarioCard& card);
// "Saved Mar 3, 2026 while writing in Gmail Web on Mail."
std::string savedCaption(const ScenarioCard& card);
// "Writing" or "Reading".
std::string sourceTypeTitle(const ScenarioCard& card);
// "while writing" or "while reading".
std::string savedContextPhrase(const ScenarioCard& card);
// The creation date in the user's locale and time zone, abbreviated, without the time.
std::string savedDateText(const ScenarioCard& card);
std::optional<std::string> trimmedSourceText(const ScenarioCard& card);
std::optional<std::string> trimmedRewrittenText(const ScenarioCard& card);

}  // namespace mirvel::ScenarioCardCaptions
