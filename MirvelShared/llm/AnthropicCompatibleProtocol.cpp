#include "llm/AnthropicCompatibleProtocol.h"

#include "core/Unicode.h"
#include "llm/WireReading.h"

namespace mirvel {

namespace {

using json::Json;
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
    const auto document = json::parse(payload);
    if (!document) return std::nullopt;
    json::ObjectReader event(*document);
    const auto type = event.optional<std::string>("type");
    const Json* delta = event.find("delta");
    const Json* error = event.find("error");
    std::optional<std::string> deltaText;
    std::optional<std::string> errorMessage;
    std::optional<std::string> errorType;
    if (delta != nullptr && !delta->is_null()) {
        json::ObjectReader deltaReader(*delta);
        deltaReader.optional<std::string>("type");
        deltaReader.optional<std::string>("thinking");
        deltaText = deltaReader.optional<std::string>("text");
        if (!deltaReader.ok()) return std::nullopt;
    }
    if (error != nullptr && !error->is_null()) {
        json::ObjectReader errorReader(*error);
        errorMessage = errorReader.optional<std::string>("message");
        errorType = errorReader.optional<std::string>("type");
        if (!errorReader.ok()) return std::nullopt;
    }
    if (!event.ok()) return std::nullopt;

    if (type == "error") {
        if (auto text = wire::nonBlank(errorMessage)) fail(Kind::requestFailed, *text);
        if (auto text = wire::nonBlank(errorType)) fail(Kind::requestFailed, *text);
        fail(Kind::requestFailed, "The provider returned a streaming error.");
    }
    if (type == "message_stop") return HostedStreamEvent{.stop = true};
    HostedStreamEvent result;
    if (deltaText && !deltaText->empty()) result.pieces.push_back(std::move(*deltaText));
    return result;
}

std::string AnthropicCompatibleProtocol::readAnswer(std::string_view body) const {
    const auto document = json::parse(body);
    if (!document) fail(Kind::invalidResponse);
    const Json* content = json::ObjectReader(*document).find("content");
    const auto joined = content ? wire::joinedPartTexts(*content, {"type"}) : std::nullopt;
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
