/*
 * Carries one prompt through the HTTP layer, either blocking for the whole reply or passing it on
 * chunk by chunk. In both cases the protocol builds the request and reads the reply, and a status
 * outside 200 to 299 ends in the protocol's requestFailed.
 */
#include "llm/HostedExchange.h"

#include "llm/EventStreamReader.h"
#include "llm/HttpTransfer.h"

#include <optional>

namespace mirvel {

LLMResponse HostedExchange::complete(const HostedLLMProtocol& protocol, const AssistancePrompt& prompt, std::stop_token stop) {
    const HttpRequest request = protocol.makeRequest(prompt, false);
    const HttpResponse response = HttpTransfer::fetch(request, std::move(stop));
    if (!EventStreamReader::isSuccessStatus(response.statusCode)) {
        protocol.fail(HostedLLMClientError::Kind::requestFailed,
                      EventStreamReader::errorMessage(protocol, response.body, response.statusCode));
    }
    return LLMResponse{protocol.readAnswer(response.body)};
}

AsyncStream<std::string> HostedExchange::stream(std::shared_ptr<const HostedLLMProtocol> protocol, AssistancePrompt prompt) {
    // The lambda owns the protocol and the prompt, so the client may be destroyed while the stream
    // still runs. EventStreamReader keeps only a reference to the protocol, which this capture
    // keeps valid.
    return AsyncStream<std::string>::launch([protocol = std::move(protocol), prompt = std::move(prompt)](StreamProducer<std::string>& out) {
        const HttpRequest request = protocol->makeRequest(prompt, true);
        const auto deliver = [&out](std::string chunk) { out.yield(std::move(chunk)); };
        // The status is known with the first bytes of the body, or at the end when there are none.
        std::optional<EventStreamReader> reader;
        const long status = HttpTransfer::stream(
            request,
            [&](long statusCode, std::string_view bytes) {
                if (!reader) reader.emplace(*protocol, statusCode, deliver);
                return reader->feed(bytes);
            },
            out.stopToken());
        // No bytes arrived, so the callback never created the reader. finish must still run, so
        // that an empty reply with status 503 is raised as a failure instead of ending the stream
        // quietly.
        if (!reader) reader.emplace(*protocol, status, deliver);
        reader->finish();
    });
}

}  // namespace mirvel
