/*
 * Splits response bytes into lines and sorts each into event data, part of an ordinary body or
 * part of an error body. The caller passes blocks to feed until the body ends or feed returns
 * false, then calls finish once to settle the outcome. The flags set on the way decide whether
 * finish raises an error, does nothing more or delivers the collected body as one answer.
 */
#include "llm/EventStreamReader.h"

#include "core/Unicode.h"
#include "llm/ResponseTooLargeError.h"

namespace mirvel {

EventStreamReader::EventStreamReader(const HostedLLMProtocol& protocol, long statusCode, Deliver deliver)
    : protocol_(protocol), statusCode_(statusCode), failed_(!isSuccessStatus(statusCode)), deliver_(std::move(deliver)) {}

bool EventStreamReader::feed(std::string_view bytes) {
    if (ended_) return false;
    const bool goOn = lines_.feed(bytes, [this](std::string_view line) { return readLine(line); });
    // Complete lines are already consumed here, so only the unfinished tail counts. Without this
    // check, a body with no line break would keep growing in memory.
    if (lines_.pendingBytes() > ResponseTooLargeError::maximumLineBytes) throw ResponseTooLargeError::line();
    return goOn;
}

void EventStreamReader::finish() {
    if (!ended_) {
        // A body may end without a line break, so the leftover still has to be read as a line.
        if (const auto last = lines_.finish()) readLine(*last);
    }
    if (failed_) protocol_.fail(HostedLLMClientError::Kind::requestFailed, errorMessage(protocol_, collected_, statusCode_));
    // An event stream that brought no text is an empty response; only a body without any data line
    // goes on to be read as a whole answer.
    if (ended_ || dataLineSeen_) {
        if (!textDelivered_) protocol_.fail(HostedLLMClientError::Kind::emptyResponse);
        return;
    }
    deliver_(protocol_.readAnswer(collected_));
}

bool EventStreamReader::readLine(std::string_view line) {
    if (failed_) {
        collect(line);
        return true;
    }
    if (!readEventLine(line)) {
        ended_ = true;
        return false;
    }
    return true;
}

bool EventStreamReader::readEventLine(std::string_view line) {
    const std::string_view text = unicode::trimmedView(line);
    if (text.empty()) return true;
    if (!text.starts_with("data:")) {
        // Event names, identifiers and comments mean nothing here; before any event they may be
        // the lines of an ordinary JSON body.
        if (!dataLineSeen_) collect(line);
        return true;
    }
    const std::string_view payload = unicode::trimmedView(text.substr(5), &unicode::isSpaceOrTab);
    if (payload.empty()) {
        // Even an empty data line marks the body as an event stream, so finish will not try to
        // read it as JSON.
        dataLineSeen_ = true;
        return true;
    }
    if (payload == "[DONE]") return false;
    auto event = protocol_.readEvent(payload);
    if (!event) protocol_.fail(HostedLLMClientError::Kind::invalidResponse);
    if (event->stop) return false;
    for (auto& piece : event->pieces) deliver_(std::move(piece));
    textDelivered_ = textDelivered_ || !event->pieces.empty();
    dataLineSeen_ = true;
    return true;
}

void EventStreamReader::collect(std::string_view line) {
    // The extra 1 is for the joining LF. The subtraction cannot wrap, because collected_ never
    // grows past the maximum. With a maximum of 100 and 90 bytes collected, a line of 9 fits and a
    // line of 10 throws.
    if (line.size() + 1 > ResponseTooLargeError::maximumBodyBytes - collected_.size()) throw ResponseTooLargeError::body();
    // A separate flag, not collected_.empty(), so that an empty first line still gets its LF.
    if (collectedAny_) collected_.push_back('\n');
    collected_.append(line);
    collectedAny_ = true;
}

std::string EventStreamReader::errorMessage(const HostedLLMProtocol& protocol, std::string_view body, long statusCode) {
    if (auto message = protocol.readErrorMessage(body)) return std::move(*message);
    // A blank body says nothing, so it reads like one that is not text.
    if (unicode::isValidUtf8(body) && !unicode::trimmedView(body).empty()) return std::string(body);
    return "The server returned HTTP " + std::to_string(statusCode) + ".";
}

}  // namespace mirvel
