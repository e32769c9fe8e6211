/*
 * Joins the LLMClient interface to a local runtime that several clients may hold at once.
 * Construction from a model picks that model's shared runtime and the relaying factory; the other
 * constructor takes both from the caller, so streaming can be replaced on its own.
 */
#pragma once

#include "local/ManagedLocalRuntime.h"
#include "model/LLMClient.h"

#include <functional>
#include <memory>

namespace mirvel {

// The language-model client that answers with a managed local model through its shared runtime.
class MLXManagedLocalLLMClient final : public LLMClient {
public:
    using StreamFactory = std::function<AsyncStream<std::string>(
        const std::shared_ptr<ManagedLocalRuntime>&, const AssistancePrompt&, const GenerationParameters&)>;

    explicit MLXManagedLocalLLMClient(ManagedLocalModel model);
    // The runtime must not be null, since complete calls through it. An empty factory is accepted
    // here, but stream would then throw std::bad_function_call.
    MLXManagedLocalLLMClient(std::shared_ptr<ManagedLocalRuntime> runtime, StreamFactory streamFactory);

    // Relays the runtime's generation stream chunk by chunk.
    static AsyncStream<std::string> relayRuntimeStream(const std::shared_ptr<ManagedLocalRuntime>& runtime,
                                                       const AssistancePrompt& prompt,
                                                       const GenerationParameters& parameters);

    LLMResponse complete(const AssistancePrompt& prompt, std::stop_token stop = {}) const override;
    AsyncStream<std::string> stream(const AssistancePrompt& prompt) const override;

    const std::shared_ptr<ManagedLocalRuntime>& runtime() const { return runtime_; }
    const GenerationParameters& generateParameters() const { return *generateParameters_; }

private:
    std::shared_ptr<ManagedLocalRuntime> runtime_;
    // Points at the static shared value, so the client neither owns nor frees it.
    const GenerationParameters* generateParameters_;
    StreamFactory streamFactory_;
};

}  // namespace mirvel
