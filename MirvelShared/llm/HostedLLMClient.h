#pragma once

#include "llm/HostedExchange.h"
#include "model/LLMClient.h"

#include <memory>

namespace mirvel {

// A language-model client for one hosted protocol. Stateless: every call sends its own request
// with the configuration it was built with. Failures are the protocol's own error type, or
// PlatformError with curl's own description when the transport fails (only http and https are
// spoken).
template <typename Protocol>
class HostedLLMClient final : public LLMClient {
public:
    using Configuration = typename Protocol::Configuration;

    explicit HostedLLMClient(Configuration configuration)
        : protocol_(std::make_shared<const Protocol>(std::move(configuration))) {}

    const Configuration& configuration() const { return protocol_->configuration(); }

    LLMResponse complete(const AssistancePrompt& prompt, std::stop_token stop = {}) const override {
        return HostedExchange::complete(*protocol_, prompt, std::move(stop));
    }

    AsyncStream<std::string> stream(const AssistancePrompt& prompt) const override {
        return HostedExchange::stream(protocol_, prompt);
    }

private:
    std::shared_ptr<const Protocol> protocol_;
};

}  // namespace mirvel
