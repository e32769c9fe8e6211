#pragma once

#include <optional>
#include <string>

namespace mirvel {

// Everything an OpenAI-compatible chat client needs, built from the stored settings for each
// request.
struct OpenAICompatibleConfiguration {
    // The complete URL of the chat-completions resource; the client adds no path or query.
    std::string endpoint;
    // Empty means that no "Authorization" header is sent; otherwise sent as given, untrimmed.
    std::string apiKey;
    std::string model;
    // Sent as the "OpenAI-Organization" header when present.
    std::optional<std::string> organization;
    // Sent as "temperature" when present.
    std::optional<double> temperature;
    // Sent as "reasoning_effort" when present, unchanged.
    std::optional<std::string> reasoningEffort;

    bool operator==(const OpenAICompatibleConfiguration&) const = default;
};

}  // namespace mirvel
