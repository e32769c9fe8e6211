#pragma once

#include "llm/HeaderValueError.h"
#include "llm/HttpRequest.h"
#include "llm/ResponseTooLargeError.h"

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

namespace mirvel {

struct HttpResponse {
    long statusCode = 0;
    std::string body;

    bool operator==(const HttpResponse&) const = default;
};

// Sends HTTP requests over http and https only. Header values holding a line break or a null
// character are refused with HeaderValueError before anything is sent. Redirects are followed (at most ten), and
// headers that carry credentials are left out once a redirect leaves the scheme, host and port
// of the original address. Transport failures raise PlatformError with curl's own description;
// a stop request aborts the transfer at once and raises CancellationError.
class HttpTransfer {
public:
    // Receives the body of the final response as it arrives, with that response's status code.
    // Returning false ends the transfer quietly: the rest of the body is not read.
    using BodySink = std::function<bool(long statusCode, std::string_view bytes)>;

    // Returns the status code of the final response. An exception thrown by the sink aborts the
    // transfer and is raised unchanged.
    static long stream(const HttpRequest& request, const BodySink& sink, std::stop_token stop);

    // The whole response; a body larger than ResponseTooLargeError::maximumBodyBytes ends the
    // transfer with that error.
    static HttpResponse fetch(const HttpRequest& request, std::stop_token stop);
};

}  // namespace mirvel
