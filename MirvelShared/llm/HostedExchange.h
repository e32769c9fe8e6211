#pragma once

#include "core/AsyncStream.h"
#include "llm/HostedLLMProtocol.h"
#include "model/LLMResponse.h"

#include <memory>
#include <stop_token>
#include <string>

namespace mirvel {

// The one way every hosted protocol exchanges a prompt for an answer, whole or streamed.
class HostedExchange {
public:
    // Blocks the calling worker thread; transport failures raise PlatformError with curl's own
    // description, a stop request raises CancellationError.
    static LLMResponse complete(const HostedLLMProtocol& protocol, const AssistancePrompt& prompt, std::stop_token stop);

    // Starts the request at once on the stream's own thread. Dropping or cancelling the stream
    // aborts the transfer and ends the stream without an error.
    static AsyncStream<std::string> stream(std::shared_ptr<const HostedLLMProtocol> protocol, AssistancePrompt prompt);
};

}  // namespace mirvel
