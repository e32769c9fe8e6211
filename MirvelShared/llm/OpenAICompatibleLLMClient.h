#pragma once

#include "llm/HostedLLMClient.h"
#include "llm/OpenAICompatibleProtocol.h"

namespace mirvel {

// The client for every endpoint that speaks the chat-completions protocol: hosted services,
// their compatible surfaces and servers on this machine. Built from an
// OpenAICompatibleConfiguration; fails with OpenAICompatibleLLMClientError.
using OpenAICompatibleLLMClient = HostedLLMClient<OpenAICompatibleProtocol>;

}  // namespace mirvel
