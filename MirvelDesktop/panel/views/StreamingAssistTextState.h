#pragma once

#include <optional>
#include <string>

namespace mirvel {

// One text of an answer: ready with its text, or pending while it has not arrived whole.
struct StreamingAssistTextState {
    std::optional<std::string> text;

    static StreamingAssistTextState ready(std::string text) { return {std::move(text)}; }
    static StreamingAssistTextState pending() { return {}; }

    bool isReady() const { return text.has_value(); }

    bool operator==(const StreamingAssistTextState&) const = default;
};

}  // namespace mirvel
