#pragma once

#include "llm/HostedLLMProvider.h"

#include <stop_token>
#include <string>
#include <vector>

namespace mirvel {

// Fetches the text-generation models an API key can use from a provider's model list: OpenAI
// in one request, Gemini page by page. Stateless; calls are independent.
class HostedModelCatalogClient {
public:
    // The base addresses (scheme, host and port, no path) of the two model-list services.
    explicit HostedModelCatalogClient(std::string openAIBaseURL = "https://api.openai.com",
                                      std::string geminiBaseURL = "https://generativelanguage.googleapis.com")
        : openAIBaseURL_(std::move(openAIBaseURL)), geminiBaseURL_(std::move(geminiBaseURL)) {}

    // The provider's suggested identifiers that the key has, in their order, then every other
    // usable identifier in descending numeric order. `organization` is OpenAI's and may be
    // empty. Fails with HostedModelCatalogError, PlatformError (the transport, curl's own
    // description) or CancellationError; nothing is returned in part.
    std::vector<std::string> fetchModels(HostedLLMProvider provider, const std::string& apiKey,
                                         const std::string& organization, std::stop_token stop = {}) const;

private:
    std::string openAIBaseURL_;
    std::string geminiBaseURL_;
};

}  // namespace mirvel
