#pragma once

#include <cstdint>
#include <string>

namespace mirvel {

// Everything an Anthropic-compatible messages client needs, built from the stored settings for
// each request.
struct AnthropicCompatibleConfiguration {
    // The complete URL of the messages resource; the client adds no path or query.
    std::string endpoint;
    // Empty means that no "x-api-key" header is sent; otherwise sent as given, untrimmed.
    std::string apiKey;
    std::string model;
    // The protocol version sent in the "anthropic-version" header (the application uses
    // "2023-06-01").
    std::string version;
    // The upper bound of the answer's length, sent as "max_tokens" (the application uses 1500).
    std::int64_t maxTokens = 0;

    bool operator==(const AnthropicCompatibleConfiguration&) const = default;
};

}  // namespace mirvel
