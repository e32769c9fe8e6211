#pragma once

#include "panel/views/StreamingAssistTextState.h"

namespace mirvel {

// A titled text of an answer without a supporting text: the translation.
struct StreamingAssistTextSection {
    std::string title;
    bool emphasized = false;
    StreamingAssistTextState body;
    std::string pendingLabel;

    bool operator==(const StreamingAssistTextSection&) const = default;
};

}  // namespace mirvel
