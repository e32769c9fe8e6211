#pragma once

#include "core/Text.h"

namespace mirvel {

// The whole answer of a language model.
struct LLMResponse {
    Text content;

    bool operator==(const LLMResponse&) const = default;
};

}  // namespace mirvel
