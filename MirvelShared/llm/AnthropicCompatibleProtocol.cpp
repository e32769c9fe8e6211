/*
 * Builds the JSON request for the messages protocol and turns its replies, stream events and error
 * bodies into text. The same request serves whole and streamed exchanges, after which readAnswer
 * takes a complete body and readEvent takes one event payload at a time. Failures recognised here
 * are raised through fail as this protocol's own error type, while readEvent and readErrorMessage
 * return nothing for input they cannot use.
 */
#include "llm/AnthropicCompatibleProtocol.h"

#include "core/Json.h"
#include "core/Unicode.h"
#include "llm/WireDocument.h"
#include "llm/WireReading.h"

namespace mirvel {

namespace {

using json::Json;
using wire::WireDocument;
using Kind = HostedLLMClientError::Kind;

constexpr std::chrono::seconds requestTimeout{60};
constexpr double temperature = 0.4;

}  // namespace

HttpRequest AnthropicCompatibleProtocol::makeRequest(const AssistancePrompt& prompt, bool stream) const {
    Json body = {
        {"model", configuration_.model},
        {"max_tokens", configuration_.maxTokens},
        {"system", prompt.system.str()},
        {"messages", Json::array({{{"role", "user"}, {"content", prompt.user.str()}}})},
        {"temperature", temperature},
    };
    // The key is added only for streaming; a request for a whole answer leaves it out instead of
    // sending false.
    if (stream) body["stream"] = true;

    HttpRequest request{
        .method = HttpMethod::post,
        .url = configuration_.endpoint,
        .headers = {{"Content-Type", "application/json"},
                    {"anthropic-version", configuration_.version, false, "API version"}},
        .body = json::dump(body),
        .idleTimeout = requestTimeout,
    };
    if (!configuration_.apiKey.empty()) request.headers.push_back({"x-api-key", configuration_.apiKey, true, "API key"});
    return request;
}

std::optional<HostedStreamEvent> AnthropicCompatibleProtocol::readEvent(std::string_view payload) const {
    const auto document = WireDocument::parse(payload);
    if (!document) return std::nullopt;
    // The fields are read first and ok() is asked afterwards, so one malformed field rejects the
    // whole event.
    wire::RecordReader event(document->root());
    const auto type = event.optionalText("type");
    const auto delta = event.find("delta");
    const auto error = event.find("error");
    std::optional<std::string_view> deltaText;
    std::optional<std::string_view> errorMessage;
    std::optional<std::string_view> errorType;
    if (delta && !delta->isNull()) {
        wire::RecordReader deltaReader(*delta);
        // Both results are dropped: the calls matter only for the ok() check below, and thinking
        // text never reaches the answer.
        deltaReader.optionalText("type");
        deltaReader.optionalText("thinking");
        deltaText = deltaReader.optionalText("text");
        if (!deltaReader.ok()) return std::nullopt;
    }
    if (error && !error->isNull()) {
        wire::RecordReader errorReader(*error);
        errorMessage = errorReader.optionalText("message");
        errorType = errorReader.optionalText("type");
        if (!errorReader.ok()) return std::nullopt;
    }
    if (!event.ok()) return std::nullopt;

    // An error event takes its text from the message, then the type, then a fixed sentence. With a
    // blank message and the type "overloaded_error", the failure reads "overloaded_error". Because
    // fail never returns, the lines below do not see error events.
    if (type == "error") {
        if (auto text = wire::nonBlank(errorMessage)) fail(Kind::requestFailed, *text);
        if (auto text = wire::nonBlank(errorType)) fail(Kind::requestFailed, *text);
        fail(Kind::requestFailed, "The provider returned a streaming error.");
    }
    if (type == "message_stop") return HostedStreamEvent{.stop = true};
    HostedStreamEvent result;
    // An event without text gives a result with no pieces, which still counts as decoded.
    // Returning nothing instead would make EventStreamReader raise invalidResponse and end the
    // stream.
    if (deltaText && !deltaText->empty()) result.pieces.emplace_back(*deltaText);
    return result;
}

std::string AnthropicCompatibleProtocol::readAnswer(std::string_view body) const {
    const auto document = WireDocument::parse(body);
    if (!document) fail(Kind::invalidResponse);
    const auto content = wire::RecordReader(document->root()).find("content");
    const auto joined = content ? wire::joinedPartTexts(*content, {"type"}) : std::nullopt;
    // A missing content field and content that yields no joined text are both invalid; joined text
    // that is blank once trimmed is an empty response instead.
    if (!joined) fail(Kind::invalidResponse);
    if (auto answer = unicode::trimmedOrNil(*joined)) return std::move(*answer);
    fail(Kind::emptyResponse);
}

std::optional<std::string> AnthropicCompatibleProtocol::readErrorMessage(std::string_view body) const {
    return wire::errorBodyMessage(body, {.acceptsPlainStringError = false, .detailFallbackKey = "type"});
}

void AnthropicCompatibleProtocol::fail(HostedLLMClientError::Kind kind, std::string carriedText) const {
    throw AnthropicCompatibleLLMClientError(kind, std::move(carriedText));
}

}  // namespace mirvel
