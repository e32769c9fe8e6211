#pragma once

#include "llm/HostedLLMProtocol.h"
#include "llm/AnthropicCompatibleConfiguration.h"

namespace mirvel {

// The messages wire format: the system text as its own field, one user message, a fixed
// temperature; answers read from the text of the content blocks, thinking never included.
class AnthropicCompatibleProtocol final : public HostedLLMProtocol {
public:
    using Configuration = AnthropicCompatibleConfiguration;

    explicit AnthropicCompatibleProtocol(AnthropicCompatibleConfiguration configuration)
        : configuration_(std::move(configuration)) {}

    const AnthropicCompatibleConfiguration& configuration() const { return configuration_; }

    HttpRequest makeRequest(const AssistancePrompt& prompt, bool stream) const override;
    std::optional<HostedStreamEvent> readEvent(std::string_view payload) const override;
    std::string readAnswer(std::string_view body) const override;
    std::optional<std::string> readErrorMessage(std::string_view body) const override;
    [[noreturn]] void fail(HostedLLMClientError::Kind kind, std::string carriedText = {}) const override;

private:
    AnthropicCompatibleConfiguration configuration_;
};

}  // namespace mirvel
