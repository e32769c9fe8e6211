#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mirvel::testing {

struct RecordedRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    httplib::Params params;
    std::string body;

    std::optional<std::string> header(const std::string& name) const;
};

// An HTTP server on 127.0.0.1 inside the test process that answers with scripted responses
// and records every request it receives before answering it.
class ScriptedServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // A later handler for the same method and path replaces the earlier one.
    void onPost(const std::string& path, Handler handler);
    void onGet(const std::string& path, Handler handler);

    std::string url(std::string_view path) const;
    std::vector<RecordedRequest> requests() const;

    // A body sent as one HTTP chunk per piece.
    static void respondInPieces(httplib::Response& response, std::vector<std::string> pieces,
                                const std::string& contentType = "text/event-stream");

private:
    void route(const std::string& method, const std::string& path, Handler handler);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
};

}  // namespace mirvel::testing
