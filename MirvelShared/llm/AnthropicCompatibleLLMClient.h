#pragma once

#include "llm/AnthropicCompatibleProtocol.h"
#include "llm/HostedLLMClient.h"

namespace mirvel {

// The client for endpoints that speak the messages protocol. Built from an
// AnthropicCompatibleConfiguration; fails with AnthropicCompatibleLLMClientError.
using AnthropicCompatibleLLMClient = HostedLLMClient<AnthropicCompatibleProtocol>;

}  // namespace mirvel
