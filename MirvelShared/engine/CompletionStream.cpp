/*
 * Runs the completion inside the stream's producer, so the stop token reaches it and a throwing
 * call yields nothing.
 */
#include "engine/CompletionStream.h"

namespace mirvel {

AsyncStream<std::string> streamFromCompletion(std::function<LLMResponse(std::stop_token)> complete) {
    return AsyncStream<std::string>::launch([complete = std::move(complete)](StreamProducer<std::string>& producer) {
        producer.yield(complete(producer.stopToken()).content.str());
    });
}

}  // namespace mirvel
