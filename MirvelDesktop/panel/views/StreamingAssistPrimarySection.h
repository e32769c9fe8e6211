#pragma once

#include "panel/views/StreamingAssistTextState.h"

namespace mirvel {

// The main result of an answer (the rewrite, or the meaning) with its supporting text, each
// with the label shown while it is pending.
struct StreamingAssistPrimarySection {
    std::string title;
    bool emphasized = false;
    StreamingAssistTextState body;
    std::string bodyPendingLabel;
    std::optional<StreamingAssistTextState> supportingText;
    std::optional<std::string> supportingPendingLabel;

    bool operator==(const StreamingAssistPrimarySection&) const = default;
};

}  // namespace mirvel
