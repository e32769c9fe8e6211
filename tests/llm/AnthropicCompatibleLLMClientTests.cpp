/*
 * Checks the client from both sides against a scripted HTTP server: the request it sends, and the
 * answer or failure text it draws from the reply. Each test scripts a reply first, then calls a
 * newly built client through complete(), stream() or both, and compares the outcome with a table
 * of cases. Thrown client errors are reduced to their text, so answers and failures can share one
 * table of expected strings.
 */
#include "ScriptedServer.h"
#include "StreamOutcome.h"
#include "llm/AnthropicCompatibleLLMClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::delivered;
using testing::drain;
using testing::failedWith;
using testing::ScriptedServer;

const AssistancePrompt prompt{.system = "You help with English.", .user = "Rewrite: me go home", .responseFormatHint = "{}"};

class AnthropicCompatibleLLMClientTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the server still exists while producers
    // finish; if they are not idle within 10 seconds the test fails.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(10s)); }

    AnthropicCompatibleLLMClient client(std::string apiKey = "sk-ant") const {
        return AnthropicCompatibleLLMClient(
            {.endpoint = server.url("/v1/messages"), .apiKey = std::move(apiKey), .model = "claude-test", .version = "2023-06-01", .maxTokens = 1500});
    }

    void answer(int status, std::string body, std::string contentType = "application/json") {
        // Captures by copy because the handler runs after answer() has returned. The tables
        // register the same path once per case and rely on the newest handler replying.
        server.onPost("/v1/messages", [=](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, contentType);
        });
    }

    // What complete() gives: the answer, or the text of its failure.
    std::string completion() const {
        try {
            // Only the client's own error type becomes text; another exception escapes and fails
            // the test.
            return client().complete(prompt).content.str();
        } catch (const AnthropicCompatibleLLMClientError& error) {
            return error.what();
        }
    }

    ScriptedServer server;
};

TEST_F(AnthropicCompatibleLLMClientTest, RequestsCarryTheVersionTheKeyAndTheFixedBody) {
    struct Case {
        std::string apiKey;
        bool streams;
        // nullopt means the header must be absent, not sent empty.
        std::optional<std::string> keyHeader;
    };
    server.onPost("/v1/messages", [](const httplib::Request& request, httplib::Response& response) {
        // The reply's form follows what the client really asked for, not what the case intended.
        if (request.body.find("\"stream\"") != std::string::npos) {
            response.set_content("data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"ok\"}}\n\n", "text/event-stream");
        } else {
            response.set_content(R"({"content":[{"type":"text","text":"ok"}]})", "application/json");
        }
    });
    const std::vector<Case> cases{{"sk-ant", false, "sk-ant"}, {"", true, std::nullopt}};
    for (const auto& [apiKey, streams, keyHeader] : cases) {
        if (streams) {
            EXPECT_EQ(drain(client(apiKey).stream(prompt)), delivered({"ok"}));
        } else {
            EXPECT_EQ(client(apiKey).complete(prompt).content, Text("ok"));
        }
        const auto request = server.requests().back();
        EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("x-api-key"), keyHeader);
        EXPECT_FALSE(request.header("Authorization"));
        // The whole body is compared, so an extra field fails too: the prompt's responseFormatHint
        // must not be sent, and complete() must omit "stream" rather than set it to false.
        json expected = {
            {"model", "claude-test"},
            {"max_tokens", 1500},
            {"system", "You help with English."},
            {"messages", {{{"role", "user"}, {"content", "Rewrite: me go home"}}}},
            {"temperature", 0.4},
        };
        if (streams) expected["stream"] = true;
        EXPECT_EQ(json::parse(request.body), expected) << "streams " << streams;
    }
}

TEST_F(AnthropicCompatibleLLMClientTest, CompleteAnswerJoinsTextBlocksAndSkipsThinking) {
    // Trimming comes after joining: " Go " and "home. " give "Go home.", while trimming each block
    // first would give "Gohome.". A block without a type counts as text, but a non-string type
    // makes the whole reply unreadable.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"content":[{"type":"thinking","thinking":"hm"},{"type":"text","text":" Go "},{"type":"text","text":"home. "}]})",
         "Go home."},
        {R"({"content":[{"type":"tool_use","id":"t"},{"text":"x"}]})", "x"},
        {R"({"content":[]})", "The model returned an empty response."},
        {R"({"content":[{"type":"text","text":" \n"}]})", "The model returned an empty response."},
        {R"({"content":[{"type":7,"text":"x"}]})", "Mirvel could not read the provider response."},
        {R"({"id":"msg"})", "Mirvel could not read the provider response."},
    };
    for (const auto& [body, expected] : cases) {
        answer(200, body);
        EXPECT_EQ(completion(), expected) << body;
    }
}

TEST_F(AnthropicCompatibleLLMClientTest, ErrorChainReadsTheErrorObjectButNotAPlainStringError) {
    // The order is the error's message, its type if the message is empty, the top-level message,
    // the body itself, then the status. A numeric type discards the whole error object, so
    // "skipped" loses to "Top".
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"type":"error","error":{"type":"overloaded_error","message":" Overloaded "}})", "Overloaded"},
        {R"({"error":{"type":"invalid_request_error","message":""}})", "invalid_request_error"},
        {R"({"error":{"type":1,"message":"skipped"},"message":"Top"})", "Top"},
        {R"({"error":"plain string"})", R"({"error":"plain string"})"},
        {R"("Just text")", "Just text"},
        {"", "The server returned HTTP 529."},
    };
    for (const auto& [body, expected] : cases) {
        // The JSON bodies must be parsed even though they are labelled as plain text.
        answer(529, body, "text/plain");
        EXPECT_EQ(completion(), expected) << body;
        EXPECT_EQ(drain(client().stream(prompt)), failedWith(expected)) << body;
    }
}

}  // namespace
}  // namespace mirvel
