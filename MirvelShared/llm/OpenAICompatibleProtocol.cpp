/*
 * Translates prompts into chat-completions JSON and the replies back into text. readEvent() and
 * readAnswer() both rely on readChoices(), which makes one Message per choice, and both let a
 * refusal win over content. Failures are thrown through fail(), except for a stream event that
 * does not decode, which comes back as nothing for the caller to judge. The configuration is the
 * only state, and it is just read here.
 */
#include "llm/OpenAICompatibleProtocol.h"

#include "core/Json.h"
#include "core/Unicode.h"
#include "llm/WireDocument.h"
#include "llm/WireReading.h"

namespace mirvel {

namespace {

using json::Json;
using wire::WireDocument;
using wire::WireValue;
using Kind = HostedLLMClientError::Kind;

// Used as the idle limit, so a streamed answer may take longer in total while bytes keep arriving.
constexpr std::chrono::seconds requestTimeout{60};

struct Message {
    std::optional<std::string> content;
    std::optional<std::string> refusal;
};

// Neither field ever fails the message: a value of another type only leaves the field out.
// A complete message's content is trimmed; a streamed delta's is kept as sent, since its spaces
// belong to the answer.
Message readMessage(const WireValue& object, bool isDelta) {
    // Decides whether a text counts as content. A delta of a single space is kept, while a
    // complete message of only spaces gives nothing.
    const auto usable = [isDelta](std::optional<std::string_view> text) -> std::optional<std::string> {
        if (!text) return std::nullopt;
        if (!isDelta) return unicode::trimmedOrNil(*text);
        if (text->empty()) return std::nullopt;
        return std::string(*text);
    };
    Message message{.refusal = wire::nonBlank(wire::lenientText(object, "refusal"))};
    message.content = usable(wire::lenientText(object, "content"));
    if (!message.content) {
        // Content may also be an array of parts. It is tried only when the plain text gave
        // nothing, and the joined text passes the same test.
        const auto parts = object.member("content");
        const auto joined = parts ? wire::joinedPartTexts(*parts) : std::nullopt;
        if (joined) message.content = usable(*joined);
    }
    return message;
}

// The choices of a body, each read from its required object under `key` ("message" or
// "delta"); nothing when the body does not decode.
std::optional<std::vector<Message>> readChoices(std::string_view body, std::string_view key) {
    // Strict about the frame: one choice without its required object rejects the whole body. An
    // empty array is still readable and gives an empty vector, which readAnswer() reports as an
    // empty response, not an invalid one.
    const auto document = WireDocument::parse(body);
    if (!document) return std::nullopt;
    wire::RecordReader reader(document->root());
    const auto choices = reader.find("choices");
    if (!reader.ok() || !choices || !choices->isArray()) return std::nullopt;
    const bool isDelta = key == "delta";
    std::vector<Message> messages;
    const bool readable = choices->everyElement([&](const WireValue& choice) {
        wire::RecordReader choiceReader(choice);
        const auto message = choiceReader.find(key);
        // The value is not used; the call matters only for its effect on ok() below.
        if (isDelta) choiceReader.optionalText("finish_reason");
        if (!choiceReader.ok() || !message || !message->isObject()) return false;
        messages.push_back(readMessage(*message, isDelta));
        return true;
    });
    if (!readable) return std::nullopt;
    return messages;
}

}  // namespace

HttpRequest OpenAICompatibleProtocol::makeRequest(const AssistancePrompt& prompt, bool stream) const {
    Json body = {
        {"model", configuration_.model},
        {"messages",
         Json::array({
             {{"role", "system"}, {"content", prompt.system.str()}},
             {{"role", "user"}, {"content", prompt.user.str()}},
         })},
        {"response_format", {{"type", "json_object"}}},
    };
    // Unset options are left out of the body altogether, not sent as null.
    if (configuration_.temperature) body["temperature"] = *configuration_.temperature;
    if (configuration_.reasoningEffort) body["reasoning_effort"] = *configuration_.reasoningEffort;
    if (stream) body["stream"] = true;

    HttpRequest request{
        .method = HttpMethod::post,
        .url = configuration_.endpoint,
        .headers = {{"Content-Type", "application/json"}},
        .body = json::dump(body),
        .idleTimeout = requestTimeout,
    };
    if (!configuration_.apiKey.empty()) {
        // `true` marks the value as a credential, which HttpTransfer withholds from other origins;
        // the last text names the setting if the value cannot be sent.
        request.headers.push_back({"Authorization", "Bearer " + configuration_.apiKey, true, "API key"});
    }
    if (configuration_.organization) {
        request.headers.push_back({"OpenAI-Organization", *configuration_.organization, false, "organization"});
    }
    return request;
}

std::optional<HostedStreamEvent> OpenAICompatibleProtocol::readEvent(std::string_view payload) const {
    auto deltas = readChoices(payload, "delta");
    if (!deltas) return std::nullopt;
    HostedStreamEvent event;
    // All refusals are looked for before any piece is moved out, so an event with text in one
    // choice and a refusal in another throws without delivering the text.
    for (const auto& delta : *deltas) {
        if (delta.refusal) fail(Kind::requestFailed, *delta.refusal);
    }
    for (auto& delta : *deltas) {
        if (delta.content) event.pieces.push_back(std::move(*delta.content));
    }
    // May hold no pieces, for instance when a delta carries only a finish reason.
    return event;
}

std::string OpenAICompatibleProtocol::readAnswer(std::string_view body) const {
    const auto messages = readChoices(body, "message");
    if (!messages) fail(Kind::invalidResponse);
    // A refusal anywhere outweighs content in an earlier choice.
    for (const auto& message : *messages) {
        if (message.refusal) fail(Kind::requestFailed, *message.refusal);
    }
    // The first choice with content wins: for nothing, "a" and "b" the answer is "a".
    for (const auto& message : *messages) {
        if (message.content) return *message.content;
    }
    // fail() never returns, so no value is needed after it.
    fail(Kind::emptyResponse);
}

std::optional<std::string> OpenAICompatibleProtocol::readErrorMessage(std::string_view body) const {
    return wire::errorBodyMessage(body, {.acceptsPlainStringError = true, .detailFallbackKey = "code"});
}

// The one place where a shared failure kind becomes this client's own exception type.
void OpenAICompatibleProtocol::fail(HostedLLMClientError::Kind kind, std::string carriedText) const {
    throw OpenAICompatibleLLMClientError(kind, std::move(carriedText));
}

}  // namespace mirvel
