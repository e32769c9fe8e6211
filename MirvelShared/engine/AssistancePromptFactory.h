#pragma once

#include "model/AssistancePrompt.h"
#include "model/AssistancePromptOptions.h"
#include "model/AssistanceRequest.h"

namespace mirvel {

// Turns a routed request and the translation options into the prompt every client receives.
// The effective mode picks the writing or the reading family; a pure function of its inputs.
class AssistancePromptFactory {
public:
    AssistancePrompt makePrompt(const AssistanceRequest& request, const AssistancePromptOptions& options) const;
};

}  // namespace mirvel
