#pragma once

#include "core/AsyncStream.h"
#include "engine/AssistancePromptFactory.h"
#include "engine/AssistanceResponseParser.h"
#include "engine/AssistanceStreamEvent.h"
#include "engine/ContextRouter.h"
#include "model/LLMClient.h"

#include <functional>
#include <stop_token>

namespace mirvel {

// Runs one request from a captured selection to a parsed answer on a worker thread, reporting
// its progress as events. Holds no mutable state; copies share the client.
class MirvelAssistanceEngine {
public:
    // Called once per run on the worker; its options hold for the whole run.
    using PromptOptionsProvider = std::function<AssistancePromptOptions()>;

    MirvelAssistanceEngine(ContextRouter router, AssistancePromptFactory promptFactory,
                           AssistanceResponseParser parser, PromptOptionsProvider promptOptionsProvider,
                           SharedLLMClient llmClient);

    // Returns at once; the run starts immediately. A successful run sends started, one updated
    // per non-empty chunk with the whole text so far, and completed. A failure ends the stream
    // with its error unchanged (an empty selection before any event); cancelling or dropping
    // the stream ends the run with neither completed nor an error and cancels the client.
    AsyncStream<AssistanceStreamEvent> stream(SelectionContext context) const;

    // The same run without streaming; every error, cancellation included, reaches the caller.
    AssistanceOutcome assist(const SelectionContext& context, std::stop_token stop = {}) const;

    // Only the empty-selection check and routing. Throws MirvelAssistanceError::emptySelection.
    AssistanceRequest makeRequest(const SelectionContext& context) const;

private:
    ContextRouter router_;
    AssistancePromptFactory promptFactory_;
    AssistanceResponseParser parser_;
    PromptOptionsProvider promptOptionsProvider_;
    SharedLLMClient llmClient_;
};

}  // namespace mirvel
