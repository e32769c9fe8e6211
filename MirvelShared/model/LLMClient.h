#pragma once

#include "core/AsyncStream.h"
#include "model/AssistancePrompt.h"
#include "model/LLMResponse.h"

#include <memory>
#include <stop_token>
#include <string>

namespace mirvel {

// The one interface to every language model. Implementations are immutable and may be shared
// and used from any thread.
class LLMClient {
public:
    virtual ~LLMClient() = default;

    // The whole answer. Blocks the calling worker thread; a stop request ends the call with
    // CancellationError.
    virtual LLMResponse complete(const AssistancePrompt& prompt, std::stop_token stop = {}) const = 0;

    // Returns at once a stream of text chunks whose concatenation is the answer. It ends
    // normally when the answer is complete, or with the client's error; dropping or cancelling
    // it cancels the work behind it.
    virtual AsyncStream<std::string> stream(const AssistancePrompt& prompt) const = 0;
};

using SharedLLMClient = std::shared_ptr<const LLMClient>;

}  // namespace mirvel
