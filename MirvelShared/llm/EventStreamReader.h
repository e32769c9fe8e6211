#pragma once

#include "llm/HostedLLMProtocol.h"
#include "llm/LineSplitter.h"

#include <functional>
#include <string>
#include <string_view>

namespace mirvel {

// Reads the body of a streaming request, as it arrives, into the chunks of the answer. A body
// of server-sent events yields the text of each "data:" line's event; a server that answers with
// an ordinary JSON body yields that body's whole answer as one chunk; a failed status yields the
// protocol's requestFailed with the failure message of the whole body. A line or a gathered
// body beyond the limits of ResponseTooLargeError ends the reading with that error.
class EventStreamReader {
public:
    using Deliver = std::function<void(std::string chunk)>;

    EventStreamReader(const HostedLLMProtocol& protocol, long statusCode, Deliver deliver);

    // Reads the next bytes. False once the answer is over ("[DONE]" or a stop event): the rest
    // of the body need not be read. Raises the failure that ends the stream.
    bool feed(std::string_view bytes);

    // The body has ended, or feed() returned false: applies the end rules and raises the failure
    // that ends the stream, if any.
    void finish();

    static bool isSuccessStatus(long statusCode) { return statusCode >= 200 && statusCode <= 299; }

    // The text shown for a failed exchange: the error body's message, else the body itself when
    // it is readable, non-blank text, else "The server returned HTTP <status>.".
    static std::string errorMessage(const HostedLLMProtocol& protocol, std::string_view body, long statusCode);

private:
    bool readLine(std::string_view line);
    bool readEventLine(std::string_view line);
    void collect(std::string_view line);

    const HostedLLMProtocol& protocol_;
    const long statusCode_;
    const bool failed_;
    Deliver deliver_;
    LineSplitter lines_;
    // The lines of a failed response, or those before the first data line, joined by LF.
    std::string collected_;
    bool collectedAny_ = false;
    bool dataLineSeen_ = false;
    bool textDelivered_ = false;
    bool ended_ = false;
};

}  // namespace mirvel
