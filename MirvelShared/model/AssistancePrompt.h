#pragma once

#include "core/Text.h"

namespace mirvel {

// What every language-model client receives.
struct AssistancePrompt {
    Text system;
    Text user;
    // The JSON template of the expected answer (also repeated at the end of `user`).
    Text responseFormatHint;

    bool operator==(const AssistancePrompt&) const = default;
};

}  // namespace mirvel
