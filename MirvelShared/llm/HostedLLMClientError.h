#pragma once

#include "core/Error.h"

#include <string>

namespace mirvel {

// The failures of a hosted language-model client that are its own, not the transport's. Each
// client raises them as its own type so that callers can tell the protocols apart.
class HostedLLMClientError : public Error {
public:
    enum class Kind {
        // Carries the text to show: the server's error message or the model's refusal.
        requestFailed,
        invalidResponse,
        emptyResponse,
    };

    Kind kind() const { return kind_; }

protected:
    HostedLLMClientError(Kind kind, std::string carriedText);

private:
    Kind kind_;
};

class OpenAICompatibleLLMClientError final : public HostedLLMClientError {
public:
    // `carriedText` is the message of requestFailed and ignored otherwise.
    explicit OpenAICompatibleLLMClientError(Kind kind, std::string carriedText = {})
        : HostedLLMClientError(kind, std::move(carriedText)) {}
};

class AnthropicCompatibleLLMClientError final : public HostedLLMClientError {
public:
    // `carriedText` is the message of requestFailed and ignored otherwise.
    explicit AnthropicCompatibleLLMClientError(Kind kind, std::string carriedText = {})
        : HostedLLMClientError(kind, std::move(carriedText)) {}
};

}  // namespace mirvel
