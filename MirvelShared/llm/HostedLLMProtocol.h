#pragma once

#include "llm/HostedLLMClientError.h"
#include "llm/HttpRequest.h"
#include "model/AssistancePrompt.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// What one decoded stream event means to the answer.
struct HostedStreamEvent {
    // Text to deliver, in order; possibly none.
    std::vector<std::string> pieces;
    // The answer is over; no further line is read.
    bool stop = false;

    bool operator==(const HostedStreamEvent&) const = default;
};

// The wire format of one hosted protocol: how a request is built and how its answers, stream
// events and error bodies read. The exchange itself (HostedExchange) and the event-stream reading
// (EventStreamReader) are shared by every protocol.
class HostedLLMProtocol {
public:
    virtual ~HostedLLMProtocol() = default;

    virtual HttpRequest makeRequest(const AssistancePrompt& prompt, bool stream) const = 0;

    // Nothing when the payload does not decode as a stream event; raises the protocol's
    // requestFailed when the event reports a failure.
    virtual std::optional<HostedStreamEvent> readEvent(std::string_view payload) const = 0;

    // The answer text of a complete response body; raises the protocol's errors.
    virtual std::string readAnswer(std::string_view body) const = 0;

    // The message of an error body, trimmed and not empty, or nothing.
    virtual std::optional<std::string> readErrorMessage(std::string_view body) const = 0;

    // Raises the protocol's own error type.
    [[noreturn]] virtual void fail(HostedLLMClientError::Kind kind, std::string carriedText = {}) const = 0;
};

}  // namespace mirvel
