#pragma once

#include "llm/AnthropicCompatibleProtocol.h"
#include "llm/OpenAICompatibleProtocol.h"

// The two wire formats as the clients build them, for the fuzzers of their readers.
inline const mirvel::HostedLLMProtocol& hostedProtocol(bool anthropic) {
    static const mirvel::OpenAICompatibleProtocol openAI(
        mirvel::OpenAICompatibleConfiguration{.endpoint = "http://127.0.0.1/v1/chat/completions", .model = "m"});
    static const mirvel::AnthropicCompatibleProtocol anthropicProtocol(mirvel::AnthropicCompatibleConfiguration{
        .endpoint = "http://127.0.0.1/v1/messages", .model = "m", .version = "2023-06-01", .maxTokens = 1500});
    if (anthropic) return anthropicProtocol;
    return openAI;
}
