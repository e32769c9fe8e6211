/*
 * Drives HttpTransfer against local scripted servers to pin down redirects, time-outs,
 * cancellation, header checks and the size limit. fetch() gathers a whole body, while stream()
 * hands pieces to a sink that can end the reading. A test scripts the server, runs a transfer, and
 * then checks the result, the error or the requests the server recorded.
 */
#include "ScriptedServer.h"
#include "core/Cancellation.h"
#include "core/Error.h"
#include "llm/HttpTransfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedServer;

// The true marks x-api-key as a secret, which is withheld once a redirect leaves the host;
// Content-Type is unmarked and goes along.
HttpRequest postWithKey(std::string url) {
    return {
        .method = HttpMethod::post,
        .url = std::move(url),
        .headers = {{"Content-Type", "application/json"}, {"x-api-key", "secret-key", true}},
        .body = R"({"q":1})",
    };
}

// Registered for both methods, because a redirect can turn the POST into a GET for the next hop.
void redirect(ScriptedServer& server, const std::string& path, std::string target, int status) {
    server.onPost(path, [=](const httplib::Request&, httplib::Response& response) { response.set_redirect(target, status); });
    server.onGet(path, [=](const httplib::Request&, httplib::Response& response) { response.set_redirect(target, status); });
}

void answerOk(ScriptedServer& server, const std::string& path) {
    const auto ok = [](const httplib::Request&, httplib::Response& response) { response.set_content("done", "text/plain"); };
    server.onPost(path, ok);
    server.onGet(path, ok);
}

TEST(HttpTransferTest, CredentialsStayWithTheOriginalHostAcrossRedirects) {
    ScriptedServer origin;
    ScriptedServer elsewhere;
    // The first redirect stays on the same server and keeps the key, the second leads to the other
    // server and must drop it.
    redirect(origin, "/start", origin.url("/moved"), 307);
    redirect(origin, "/moved", elsewhere.url("/final"), 308);
    answerOk(elsewhere, "/final");

    const auto response = HttpTransfer::fetch(postWithKey(origin.url("/start")), {});
    EXPECT_EQ(response, (HttpResponse{200, "done"}));

    const auto hops = origin.requests();
    // The size has to hold before anything is said about the hops, since a loop over an empty list
    // would pass.
    ASSERT_EQ(hops.size(), 2u);
    for (const auto& hop : hops) EXPECT_EQ(hop.header("x-api-key"), "secret-key") << hop.path;
    const auto away = elsewhere.requests();
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away[0].method, "POST");
    EXPECT_EQ(away[0].body, R"({"q":1})") << "307 and 308 keep the method and body";
    EXPECT_EQ(away[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(away[0].header("x-api-key"));
}

TEST(HttpTransferTest, SeeOtherContinuesWithAGet) {
    ScriptedServer server;
    // The relative target leads back to the same server, so the key is still sent although the
    // method changes.
    redirect(server, "/start", "/final", 303);
    answerOk(server, "/final");
    EXPECT_EQ(HttpTransfer::fetch(postWithKey(server.url("/start")), {}).body, "done");
    const auto hops = server.requests();
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_EQ(hops[1].method, "GET");
    EXPECT_EQ(hops[1].header("x-api-key"), "secret-key");
}

TEST(HttpTransferTest, EndlessRedirectsFail) {
    ScriptedServer server;
    redirect(server, "/loop", "/loop", 302);
    EXPECT_THROW(HttpTransfer::fetch({.url = server.url("/loop")}, {}), PlatformError);
    // The first request and ten followed redirects make 11; the redirect in the last answer is no
    // longer followed.
    EXPECT_EQ(server.requests().size(), 11u);
}

TEST(HttpTransferTest, OnlyHttpAndHttpsAreSpoken) {
    const auto file = std::filesystem::temp_directory_path() / "mirvel-transfer-test.txt";
    std::ofstream(file) << "local secret";
    ScriptedServer server;
    redirect(server, "/to-file", "file://" + file.string(), 302);

    // The file address is tried directly and as the target of a redirect, since a check of the
    // first address alone would miss the second way.
    for (const auto& url : {"file://" + file.string(), server.url("/to-file")}) {
        try {
            const auto response = HttpTransfer::fetch({.url = url}, {});
            EXPECT_EQ(response.body.find("local secret"), std::string::npos) << url;
            ADD_FAILURE() << url << " was read";
        } catch (const PlatformError& error) {
            // The error has to mention "file", so an unrelated failure does not pass for a refused
            // scheme.
            EXPECT_NE(std::string(error.what()).find("file"), std::string::npos) << error.what();
        }
    }
    std::filesystem::remove(file);
}

TEST(HttpTransferTest, IdleTimeOutFailsAStalledTransferButNotASlowSteadyOne) {
    // Declared before the server, and so destroyed after it, because the stalled handler reads it
    // by reference.
    std::atomic<bool> released = false;
    ScriptedServer server;
    server.onGet("/steady", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // Ten bytes 200 ms apart take about 2 seconds, longer than the time-out of 1 second,
            // but no single gap comes near it.
            for (int i = 0; i < 10; ++i) {
                if (!sink.write("x", 1)) return false;
                std::this_thread::sleep_for(200ms);
            }
            sink.done();
            return true;
        });
    });
    server.onGet("/stalled", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            sink.write("x", 1);
            // Sends nothing more after the first byte. The loop ends when released is set, or
            // after about 30 seconds, so the handler cannot hang for good.
            for (int i = 0; i < 3000 && !released; ++i) std::this_thread::sleep_for(10ms);
            return false;
        });
    });

    const auto steady = HttpTransfer::fetch({.url = server.url("/steady"), .idleTimeout = 1s}, {});
    EXPECT_EQ(steady.body, "xxxxxxxxxx") << "a transfer that keeps arriving outlasts the idle time-out";
    try {
        HttpTransfer::fetch({.url = server.url("/stalled"), .idleTimeout = 1s}, {});
        ADD_FAILURE() << "the stalled transfer succeeded";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("slow"), std::string::npos) << error.what();
    }
    // Lets the stalled handler return, so the server does not have to wait for it when it is
    // destroyed.
    released = true;
}

TEST(HttpTransferTest, SinkDecidesWhenReadingEndsAndItsErrorsPassUnchanged) {
    ScriptedServer server;
    server.onGet("/body", [](const httplib::Request&, httplib::Response& response) {
        ScriptedServer::respondInPieces(response, {"first", "second", "third"}, "text/plain");
    });
    std::string seen;
    // Returning false ends the reading without an error, and the call still gives the status.
    const long status = HttpTransfer::stream(
        {.url = server.url("/body")},
        [&](long, std::string_view bytes) {
            seen.append(bytes);
            return false;
        },
        {});
    EXPECT_EQ(status, 200);
    // Compares only the beginning, because pieces sent separately may reach the sink in one call.
    EXPECT_EQ(seen.substr(0, 5), "first");

    // Has no base class, so it only arrives with this type if the transfer neither wraps nor
    // replaces what the sink throws.
    struct SinkFailure {};
    EXPECT_THROW(HttpTransfer::stream({.url = server.url("/body")}, [](long, std::string_view) -> bool { throw SinkFailure{}; }, {}),
                 SinkFailure);

    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(HttpTransfer::fetch({.url = server.url("/body")}, stopped.get_token()), CancellationError);
}

// A line break in a header value would start a header line of its own on the wire.
TEST(HttpTransferTest, HeaderValuesThatWouldBreakTheRequestApartAreNeverSent) {
    ScriptedServer server;
    answerOk(server, "/send");
    struct Case {
        HttpHeader header;
        std::string message;
    };
    // The fourth value of a header is the name used in the message; without it the header's own
    // name appears in quotes. The explicit length 9 is 4 + 1 + 4 characters: without it the string
    // would end at the null character and hold only "sk-1".
    const std::vector<Case> cases{
        {{"Authorization", "Bearer sk-1\r\nX-Injected: yes", true, "API key"},
         "The API key contains a line break or a null character and cannot be sent."},
        {{"OpenAI-Organization", "org\nX-Injected: yes", false, "organization"},
         "The organization contains a line break or a null character and cannot be sent."},
        {{"x-api-key", std::string("sk-1\0tail", 9), true, "API key"},
         "The API key contains a line break or a null character and cannot be sent."},
        {{"X-Trace", "a\rb"}, "The \"X-Trace\" header contains a line break or a null character and cannot be sent."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.message);
        HttpRequest request = postWithKey(server.url("/send"));
        // The bad header comes last, so the valid ones before it must not have been sent when it
        // is found.
        request.headers.push_back(testCase.header);
        try {
            HttpTransfer::fetch(request, {});
            ADD_FAILURE() << "the request was sent";
        } catch (const HeaderValueError& error) {
            EXPECT_EQ(error.message(), testCase.message);
        }
    }
    EXPECT_TRUE(server.requests().empty());

    // Shows the other side of the rule: not every control character is refused.
    HttpRequest tabbed = postWithKey(server.url("/send"));
    tabbed.headers.push_back({"X-Trace", "a\tb"});
    EXPECT_EQ(HttpTransfer::fetch(tabbed, {}).body, "done") << "a tab is an ordinary part of a value";
}

TEST(HttpTransferTest, AWholeBodyIsReadUpToItsLimit) {
    ScriptedServer server;
    server.onGet("/large", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [sent = std::size_t{0}](size_t, httplib::DataSink& sink) mutable {
            const std::string piece(64 * 1024, 'x');
            // Pieces of 64 KiB reach 16 MiB after 256 writes; the condition still holds at that
            // point, so one more piece goes past the limit.
            while (sent <= ResponseTooLargeError::maximumBodyBytes) {
                // A failed write means the client has closed the connection, and the handler stops
                // sending.
                if (!sink.write(piece.data(), piece.size())) return false;
                sent += piece.size();
            }
            sink.done();
            return true;
        });
    });
    try {
        HttpTransfer::fetch({.url = server.url("/large")}, {});
        ADD_FAILURE() << "the whole body was read";
    } catch (const ResponseTooLargeError& error) {
        EXPECT_EQ(error.message(), "The server sent a response larger than 16 MiB; Mirvel stopped reading it.");
    }
}

}  // namespace
}  // namespace mirvel
