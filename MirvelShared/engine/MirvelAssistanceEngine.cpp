/*
 * Turns a selection into a prompt, has the language model client answer it and parses the reply,
 * either in one blocking call or as a stream of events from a worker. Both paths start with
 * makeRequest, so a blank selection throws before the options provider or the client is used. The
 * effective mode of the request and the translation flag of the options then tell the parser which
 * shape of reply to expect.
 */
#include "engine/MirvelAssistanceEngine.h"

#include "core/Cancellation.h"
#include "core/Unicode.h"
#include "engine/MirvelAssistanceError.h"

namespace mirvel {

MirvelAssistanceEngine::MirvelAssistanceEngine(ContextRouter router, AssistancePromptFactory promptFactory,
                                               AssistanceResponseParser parser,
                                               PromptOptionsProvider promptOptionsProvider, SharedLLMClient llmClient)
    : router_(router),
      promptFactory_(promptFactory),
      parser_(parser),
      promptOptionsProvider_(std::move(promptOptionsProvider)),
      llmClient_(std::move(llmClient)) {}

AssistanceRequest MirvelAssistanceEngine::makeRequest(const SelectionContext& context) const {
    if (unicode::trimmedView(context.selectedText.str()).empty()) throw MirvelAssistanceError::emptySelection();
    return router_.route(context);
}

AsyncStream<AssistanceStreamEvent> MirvelAssistanceEngine::stream(SelectionContext context) const {
    // The lambda owns a copy of the engine and the context, so the run may outlast both the engine
    // object and the caller's selection.
    return AsyncStream<AssistanceStreamEvent>::launch(
        [engine = *this, context = std::move(context)](StreamProducer<AssistanceStreamEvent>& producer) {
            const std::stop_token stop = producer.stopToken();
            const SharedValue<AssistanceRequest> request = engine.makeRequest(context);
            const AssistancePromptOptions options = engine.promptOptionsProvider_();
            const AssistancePrompt prompt = engine.promptFactory_.makePrompt(*request, options);
            // Taken from the same options as the prompt, so events and parser agree with what was
            // asked for even if the provider would answer differently later.
            const bool translation = options.includesReadingTranslation;
            producer.yield(AssistanceStreamEvent::started({request, {}, translation}));

            ResponseTextBuilder text;
            auto chunks = engine.llmClient_->stream(prompt);
            while (auto chunk = chunks.next(stop)) {
                if (chunk->empty()) continue;
                text.append(*chunk);
                producer.yield(AssistanceStreamEvent::updated({request, text.snapshot(), translation}));
            }
            // The loop also ends when a cancelled client simply stops sending; without this check
            // the partial text would be parsed as a full answer.
            checkCancellation(stop);
            auto result = engine.parser_.parse(text.view(), request->effectiveMode, translation, stop);
            producer.yield(AssistanceStreamEvent::completed({*request, std::move(result)}));
        });
}

AssistanceOutcome MirvelAssistanceEngine::assist(const SelectionContext& context, std::stop_token stop) const {
    const AssistanceRequest request = makeRequest(context);
    const AssistancePromptOptions options = promptOptionsProvider_();
    const AssistancePrompt prompt = promptFactory_.makePrompt(request, options);
    const LLMResponse response = llmClient_->complete(prompt, stop);
    return {request,
            parser_.parse(response.content.str(), request.effectiveMode, options.includesReadingTranslation, stop)};
}

}  // namespace mirvel
