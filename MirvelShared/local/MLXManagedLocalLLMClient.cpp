/*
 * Answers prompts through a runtime's generate, either gathered into one response or handed out as
 * a stream. Both paths use the same parameters, but the stream factory serves stream alone:
 * complete reads the runtime directly, so a substituted factory does not change it.
 */
#include "local/MLXManagedLocalLLMClient.h"

namespace mirvel {

MLXManagedLocalLLMClient::MLXManagedLocalLLMClient(ManagedLocalModel model)
    : MLXManagedLocalLLMClient(ManagedLocalRuntime::shared(model), &MLXManagedLocalLLMClient::relayRuntimeStream) {}

MLXManagedLocalLLMClient::MLXManagedLocalLLMClient(std::shared_ptr<ManagedLocalRuntime> runtime,
                                                   StreamFactory streamFactory)
    : runtime_(std::move(runtime)),
      generateParameters_(&GenerationParameters::shared()),
      streamFactory_(std::move(streamFactory)) {}

AsyncStream<std::string> MLXManagedLocalLLMClient::relayRuntimeStream(
    const std::shared_ptr<ManagedLocalRuntime>& runtime, const AssistancePrompt& prompt,
    const GenerationParameters& parameters) {
    // Captures copies of the prompt and parameters, so the producer does not depend on the
    // caller's arguments, and a shared pointer that keeps the runtime alive.
    return AsyncStream<std::string>::launch([runtime, prompt, parameters](StreamProducer<std::string>& out) {
        auto generation = runtime->generate(prompt, parameters);
        while (auto chunk = generation.next(out.stopToken())) out.yield(std::move(*chunk));
    });
}

LLMResponse MLXManagedLocalLLMClient::complete(const AssistancePrompt& prompt, std::stop_token stop) const {
    // The whole answer is the runtime's stream read to its end.
    auto generation = runtime_->generate(prompt, *generateParameters_);
    // Should reading throw, the partial answer is lost with the exception.
    std::string answer;
    while (auto chunk = generation.next(stop)) answer += *chunk;
    return LLMResponse{Text(std::move(answer))};
}

AsyncStream<std::string> MLXManagedLocalLLMClient::stream(const AssistancePrompt& prompt) const {
    return streamFactory_(runtime_, prompt, *generateParameters_);
}

}  // namespace mirvel
