/*
 * Fills in the fixed symbols, accents and titles of the message cards, so that a caller supplies
 * only the part that varies.
 */
#include "panel/views/MessageCardPlan.h"

namespace mirvel {

MessageCardPlan MessageCardPlan::welcome(const std::string& shortcutDisplayName) {
    return {"sparkles", Accent::blue, "Welcome to Mirvel", "Press " + shortcutDisplayName + " anytime to open Mirvel."};
}

// Taken by value and moved on, so a temporary message is not copied.
MessageCardPlan MessageCardPlan::failure(std::string message) {
    return {"exclamationmark.triangle.fill", Accent::orange, "Mirvel hit an issue", std::move(message)};
}

MessageCardPlan MessageCardPlan::replacementFailure(std::string message) {
    return {"exclamationmark.triangle.fill", Accent::orange, "The rewrite was not pasted", std::move(message)};
}

}  // namespace mirvel
