#pragma once

#include "panel/views/AssistAnswerPlan.h"
#include "panel/views/AssistPanelContentInputs.h"
#include "panel/views/MessageCardPlan.h"

#include <variant>

namespace mirvel {

// The "Configure a model" prompt with its "Open Settings" action.
struct ModelConfigurationPromptPlan {
    bool operator==(const ModelConfigurationPromptPlan&) const = default;
};

// The scrolling column of the panel, top to bottom: the quoted selection (absent before the
// first request), why a chosen rewrite was not pasted (when it was not), then one body: the
// welcome or failure card, the prompt to configure a model, or an answer.
struct AssistPanelContentPlan {
    using Body = std::variant<MessageCardPlan, ModelConfigurationPromptPlan, AssistAnswerPlan>;

    std::optional<std::string> selectionSummary;
    std::optional<MessageCardPlan> replacementNotice;
    Body body;

    // `answerReader` reads an answer that is arriving, going on from where it stopped.
    static AssistPanelContentPlan make(const AssistPanelContentInputs& inputs, StreamingAnswerReader& answerReader);

    bool operator==(const AssistPanelContentPlan&) const = default;
};

}  // namespace mirvel
