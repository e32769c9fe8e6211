#pragma once

#include "model/AssistanceRequest.h"
#include "model/AssistanceResult.h"

namespace mirvel {

// One finished answer: the routed request and its parsed result.
struct AssistanceOutcome {
    AssistanceRequest request;
    AssistanceResult result;

    bool operator==(const AssistanceOutcome&) const = default;
};

}  // namespace mirvel
