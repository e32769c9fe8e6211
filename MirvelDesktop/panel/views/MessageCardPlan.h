#pragma once

#include <string>

namespace mirvel {

// A titled message with a symbol: the welcome card and the failure card.
struct MessageCardPlan {
    enum class Accent { blue, orange };

    std::string symbol;
    Accent accent = Accent::blue;
    std::string title;
    std::string message;

    // "Welcome to Mirvel" with how to open Mirvel by the shortcut.
    static MessageCardPlan welcome(const std::string& shortcutDisplayName);
    // "Mirvel hit an issue" with the failure's own text, unchanged.
    static MessageCardPlan failure(std::string message);
    // "The rewrite was not pasted" with why, above the answer it came from.
    static MessageCardPlan replacementFailure(std::string message);

    bool operator==(const MessageCardPlan&) const = default;
};

}  // namespace mirvel
