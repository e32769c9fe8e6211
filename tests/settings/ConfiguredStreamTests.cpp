/*
 * Runs the configured client against a scripted local HTTP server and checks that each call loads
 * the settings current at that moment, builds on them, and passes chunks and failures on. Tests
 * put settings in the fixture, and the client's loader reads them back under the same mutex.
 * Failures of a stream are seen by draining it, those of a complete call as exceptions.
 */
#include "ScriptedServer.h"
#include "SettingsTestSupport.h"
#include "StreamOutcome.h"
#include "core/ProducerRegistry.h"
#include "settings/ConfiguredLLMClientError.h"
#include "settings/DynamicConfiguredLLMClient.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::delivered;
using testing::drain;
using testing::failedWith;
using testing::ScriptedServer;

const AssistancePrompt prompt{.system = "You help with English.", .user = "Explain: on the fence", .responseFormatHint = "{}"};

// The extra braces make "choices" an array of one object. event("first") gives data:
// {"choices":[{"delta":{"content":"first"}}]} and the blank line that ends an event.
std::string event(std::string_view content) {
    return "data: " + json::dump({{"choices", {{{"delta", {{"content", content}}}}}}}) + "\n\n";
}

class ConfiguredStreamTest : public ::testing::Test {
protected:
    // Runs while the members still exist: a producer that outlived the test could otherwise use a
    // destroyed server or mutex.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(10s)); }

    MirvelLLMSettings endpointAt(std::string_view path) const {
        MirvelLLMSettings settings;
        settings.api = {.endpoint = server.url(path), .model = "m", .apiKey = "", .organization = ""};
        settings.selectProvider(LLMProviderKind::api);
        return settings;
    }

    void store(MirvelLLMSettings settings) {
        std::lock_guard lock(mutex);
        current = std::move(settings);
    }

    // The handler keeps its own copy of the events and copies it again for each request, so the
    // end marker is added once per answer and does not pile up.
    void answerWith(const std::string& path, std::vector<std::string> events) {
        server.onPost(path, [events](const httplib::Request&, httplib::Response& response) {
            auto body = events;
            body.push_back("data: [DONE]\n\n");
            ScriptedServer::respondInPieces(response, body);
        });
    }

    ScriptedServer server;
    std::mutex mutex;
    MirvelLLMSettings current;
    int loads = 0;
    // When set, it is called in place of returning the current settings, so a test can make the
    // load throw.
    std::function<MirvelLLMSettings()> failure;
    // Declared last and so destroyed first, before the members its loader uses.
    DynamicConfiguredLLMClient client{[this] {
        std::lock_guard lock(mutex);
        ++loads;
        if (failure) return failure();
        return current;
    }};
};

TEST_F(ConfiguredStreamTest, UsesTheSettingsStoredWhenTheStreamIsAskedFor) {
    answerWith("/first/v1/chat/completions", {event("from "), event("first")});
    answerWith("/second/v1/chat/completions", {event("from second")});
    store(endpointAt("/first/v1"));

    auto running = client.stream(prompt);
    // The settings change after the stream was asked for but before it is drained; the chunks must
    // still come from the first endpoint. Two loads for two streams show that draining loads
    // nothing.
    store(endpointAt("/second/v1"));
    EXPECT_EQ(drain(std::move(running)), delivered({"from ", "first"}));
    EXPECT_EQ(drain(client.stream(prompt)), delivered({"from second"}));
    EXPECT_EQ(loads, 2);
}

// The same failure is checked in both forms, first for a missing key and then for a load that
// throws. No request may have reached the server.
TEST_F(ConfiguredStreamTest, AConfigurationThatCannotWorkFailsBeforeAnyChunk) {
    MirvelLLMSettings noKey;
    noKey.selectProvider(LLMProviderKind::openAI);
    store(noKey);
    const std::string text = "OpenAI is selected, but no API key has been configured yet.";
    EXPECT_EQ(drain(client.stream(prompt)), failedWith(text));
    EXPECT_THROW(client.complete(prompt), ConfiguredLLMClientError);

    failure = []() -> MirvelLLMSettings { throw PlatformError("The keyring is locked."); };
    EXPECT_EQ(drain(client.stream(prompt)), failedWith("The keyring is locked."));
    EXPECT_THROW(client.complete(prompt), PlatformError);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ConfiguredStreamTest, TheConcreteClientsFailurePassesThroughUnchanged) {
    server.onPost("/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
        response.set_content(R"({"error":{"message":"The model is overloaded."}})", "application/json");
    });
    store(endpointAt("/v1"));
    // The message is taken from the error body as it stands, with no status code or wrapping text
    // added.
    EXPECT_EQ(drain(client.stream(prompt)), failedWith("The model is overloaded."));
}

TEST_F(ConfiguredStreamTest, StoppingTheStreamStopsTheConcreteClientsRequest) {
    // Shared because the server's handler holds it too. It can be set once only, so the test
    // allows for a single request.
    auto sawDisconnect = std::make_shared<std::promise<bool>>();
    server.onPost("/v1/chat/completions", [sawDisconnect](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/event-stream", [sawDisconnect](size_t, httplib::DataSink& sink) {
            const std::string first = event("first");
            sink.write(first.data(), first.size());
            // Keeps the answer open until the client goes away, within a fixed bound.
            const std::string ping = ": waiting\n\n";
            for (int attempt = 0; attempt < 1000; ++attempt) {
                std::this_thread::sleep_for(10ms);
                if (!sink.is_writable() || !sink.write(ping.data(), ping.size())) {
                    sawDisconnect->set_value(true);
                    return false;
                }
            }
            sawDisconnect->set_value(false);
            sink.done();
            return true;
        });
    });
    store(endpointAt("/v1"));

    // The block ends the stream's life after one chunk, and that destruction is the stop being
    // tested.
    auto disconnected = sawDisconnect->get_future();
    {
        auto stream = client.stream(prompt);
        EXPECT_EQ(stream.next(), "first");
    }
    // The server gives up after 1000 waits of 10 ms, about 10 s, so 20 s is enough for either
    // result to arrive.
    ASSERT_EQ(disconnected.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(disconnected.get());
}

// Preview is the default provider, so the bad endpoint and the empty model sit in records that are
// not selected and must not be checked.
TEST_F(ConfiguredStreamTest, ThePreviewClientAnswersWhateverTheOtherRecordsHold) {
    MirvelLLMSettings settings;
    settings.api.endpoint = "not a url";
    settings.openAI.model = "";
    store(settings);
    EXPECT_FALSE(client.complete(prompt).content.empty());
}

}  // namespace
}  // namespace mirvel
