/*
 * Keeps the built-in model identifiers of each provider.
 */
#include "llm/HostedLLMProvider.h"

namespace mirvel {

// The view points into a static list, so it outlives the call. Each list must stay non-empty for
// front(), and changing its first entry changes the default.
std::string_view defaultModelID(HostedLLMProvider provider) { return suggestedModelIDs(provider).front(); }

const std::vector<std::string>& suggestedModelIDs(HostedLLMProvider provider) {
    static const std::vector<std::string> openAI{"gpt-6-luna", "gpt-6.1-terra", "gpt-6.1-sol", "gpt-6-astra", "gpt-6-sol"};
    static const std::vector<std::string> gemini{
        "gemini-3.8-flash",      "gemini-4-argon",        "gemini-3.6-flash",       "gemini-3.5-flash",
        "gemini-3.5-flash-lite", "gemini-3.1-flash-lite", "gemini-3.1-pro-preview", "gemini-3-flash-preview",
    };
    // A provider added to the enumeration would get the openAI list until it is handled here.
    return provider == HostedLLMProvider::gemini ? gemini : openAI;
}

}  // namespace mirvel
