#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace mirvel {

struct HttpHeader {
    std::string name;
    std::string value;
    // Credentials go only to the host the request was made for, never to another host that a
    // redirect points at.
    bool carriesCredential = false;
    // The setting the value comes from, named when the value cannot be sent; empty for values
    // of the client's own.
    std::string setting;

    bool operator==(const HttpHeader&) const = default;
};

enum class HttpMethod { get, post };

// One HTTP request as the hosted clients and the model catalogue build it.
struct HttpRequest {
    HttpMethod method = HttpMethod::get;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    // How long the exchange may go without receiving a byte before it fails. A long answer
    // that keeps arriving is never cut off.
    std::chrono::seconds idleTimeout{60};

    bool operator==(const HttpRequest&) const = default;
};

}  // namespace mirvel
