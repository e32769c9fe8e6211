/*
 * Runs an httplib server on a background thread and lets a test script the answer for each route.
 * httplib gets one fixed dispatcher per method and path, which records the request, looks up the
 * current handler and calls it. Requests arrive on server threads while the test registers
 * handlers and reads the record, so mutex_ guards both handlers_ and requests_.
 */
#include "ScriptedServer.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace mirvel::testing {

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    const auto found = headers.find(name);
    if (found == headers.end()) return std::nullopt;
    return found->second;
}

ScriptedServer::ScriptedServer() {
    // Binding comes before the thread starts, so port_ is final by the time url() can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind to 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() {
    server_.stop();
    thread_.join();
}

void ScriptedServer::onPost(const std::string& path, Handler handler) { route("POST", path, std::move(handler)); }

void ScriptedServer::onGet(const std::string& path, Handler handler) { route("GET", path, std::move(handler)); }

std::string ScriptedServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RecordedRequest> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedServer::route(const std::string& method, const std::string& path, Handler handler) {
    const auto key = std::pair(method, path);
    bool isNew;
    {
        std::lock_guard lock(mutex_);
        isNew = !handlers_.contains(key);
        handlers_[key] = std::move(handler);
    }
    // httplib already has a dispatcher for this key, and it will pick up the replaced handler on
    // the next request.
    if (!isNew) return;
    const auto dispatch = [this, key](const httplib::Request& request, httplib::Response& response) {
        Handler current;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({request.method, request.path, request.headers, request.params, request.body});
            current = handlers_.at(key);
        }
        // Called on a copy and outside the lock, so a handler can itself call requests() or
        // onPost() without deadlocking.
        current(request, response);
    };
    if (method == "POST") {
        server_.Post(path, dispatch);
    } else {
        server_.Get(path, dispatch);
    }
}

void ScriptedServer::respondInPieces(httplib::Response& response, std::vector<std::string> pieces,
                                     const std::string& contentType) {
    auto shared = std::make_shared<std::vector<std::string>>(std::move(pieces));
    response.set_chunked_content_provider(contentType, [shared](size_t, httplib::DataSink& sink) {
        // Empty pieces are skipped because a zero-length chunk marks the end of a chunked body.
        for (const auto& piece : *shared) {
            if (!piece.empty() && !sink.write(piece.data(), piece.size())) return false;
        }
        sink.done();
        return true;
    });
}

}  // namespace mirvel::testing
