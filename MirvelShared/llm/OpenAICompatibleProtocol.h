#pragma once

#include "llm/HostedLLMProtocol.h"
#include "llm/OpenAICompatibleConfiguration.h"

namespace mirvel {

// The chat-completions wire format: a system and a user message, a JSON-object answer asked
// for, answers and refusals read from the choices.
class OpenAICompatibleProtocol final : public HostedLLMProtocol {
public:
    using Configuration = OpenAICompatibleConfiguration;

    explicit OpenAICompatibleProtocol(OpenAICompatibleConfiguration configuration)
        : configuration_(std::move(configuration)) {}

    const OpenAICompatibleConfiguration& configuration() const { return configuration_; }

    HttpRequest makeRequest(const AssistancePrompt& prompt, bool stream) const override;
    std::optional<HostedStreamEvent> readEvent(std::string_view payload) const override;
    std::string readAnswer(std::string_view body) const override;
    std::optional<std::string> readErrorMessage(std::string_view body) const override;
    [[noreturn]] void fail(HostedLLMClientError::Kind kind, std::string carriedText = {}) const override;

private:
    OpenAICompatibleConfiguration configuration_;
};

}  // namespace mirvel
