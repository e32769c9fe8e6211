/*
 * Runs OpenAICompatibleLLMClient against a local scripted server, through both complete() and
 * stream(), to check the request it sends and the answer or error it makes of the response.
 * complete() reports a failure by throwing, while drain() collects the chunks and the error of a
 * stream into one outcome. Three tables cover the request shape, the answers and the error bodies;
 * the single tests cover refused header values, split delivery, dropped streams, cancellation and
 * unreachable servers. The fixture waits after each test until the stream producers are idle.
 */
#include "ScriptedServer.h"
#include "StreamOutcome.h"
#include "core/Error.h"
#include "llm/HttpTransfer.h"
#include "llm/OpenAICompatibleLLMClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::delivered;
using testing::drain;
using testing::failedWith;
using testing::ScriptedServer;
using testing::StreamOutcome;

// System and user text become the two messages of the request. The text of the format hint does
// not appear in the body the tests expect.
const AssistancePrompt prompt{.system = "You help with English.", .user = "Explain: break a leg", .responseFormatHint = "{}"};

// The content is itself JSON inside a JSON string, hence the doubled escapes; the client has to
// hand over {"ok":true} as plain text.
const std::string chatAnswer = R"({"choices":[{"message":{"role":"assistant","content":"{\"ok\":true}"}}]})";
const std::string chatEvents = "data: {\"choices\":[{\"delta\":{\"content\":\"{\\\"ok\\\":true}\"}}]}\n\ndata: [DONE]\n\n";

class OpenAICompatibleLLMClientTest : public ::testing::Test {
protected:
    // Runs while the server member still exists, so no producer is left talking to a destroyed
    // server. Running into the 10 seconds means that a stream was not wound up.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(10s)); }

    // The endpoint is replaced whatever the case asked for, so requests reach the scripted server;
    // the model is filled in only if the case left it empty.
    OpenAICompatibleLLMClient client(OpenAICompatibleConfiguration configuration = {}) const {
        configuration.endpoint = server.url("/v1/chat/completions");
        if (configuration.model.empty()) configuration.model = "gpt-test";
        return OpenAICompatibleLLMClient(std::move(configuration));
    }

    void answer(int status, std::string body, std::string contentType = "application/json") {
        // Copies status and body into the handler, which runs after answer() has returned.
        server.onPost("/v1/chat/completions", [=](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, contentType);
        });
    }

    ScriptedServer server;
};

// A header without a value must be absent from the request, not merely empty. The extra keys are
// added to the body that every case shares.
struct RequestShapeCase {
    std::string name;
    OpenAICompatibleConfiguration configuration;
    bool streams;
    std::optional<std::string> authorization;
    std::optional<std::string> organization;
    json extraBodyKeys;
};

void PrintTo(const RequestShapeCase& shape, std::ostream* out) { *out << shape.name; }

// Takes only the parameter interface, because TestWithParam would bring in a second
// ::testing::Test base beside the one of the fixture.
class OpenAICompatibleRequestShapeTest : public OpenAICompatibleLLMClientTest,
                                         public ::testing::WithParamInterface<RequestShapeCase> {};

TEST_P(OpenAICompatibleRequestShapeTest, SendsExactlyTheHeadersAndBodyKeysAsked) {
    const auto& shape = GetParam();
    server.onPost("/v1/chat/completions", [&](const httplib::Request&, httplib::Response& response) {
        // The answer follows the way the case calls the client: events for stream(), one JSON
        // object for complete().
        response.set_content(shape.streams ? chatEvents : chatAnswer, shape.streams ? "text/event-stream" : "application/json");
    });
    const auto sut = client(shape.configuration);
    if (shape.streams) {
        EXPECT_EQ(drain(sut.stream(prompt)), delivered({"{\"ok\":true}"}));
    } else {
        EXPECT_EQ(sut.complete(prompt).content, Text("{\"ok\":true}"));
    }

    const auto requests = server.requests();
    // Guards front() below, and also shows that the call did not send its request twice.
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), shape.authorization);
    EXPECT_EQ(request.header("OpenAI-Organization"), shape.organization);

    json expected = {
        {"model", "gpt-test"},
        {"messages",
         {{{"role", "system"}, {"content", "You help with English."}}, {{"role", "user"}, {"content", "Explain: break a leg"}}}},
        {"response_format", {{"type", "json_object"}}},
    };
    // Adds the keys of the case, or replaces shared ones of the same name. The comparison covers
    // the whole body, so an unset option that was sent anyway, or a stream key from complete(),
    // fails the case.
    expected.update(shape.extraBodyKeys);
    EXPECT_EQ(json::parse(request.body), expected);
}

// Only an empty key leaves out the Authorization header. A key of three spaces is not trimmed to
// nothing first, so "Bearer" and the spaces are sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAICompatibleRequestShapeTest,
    ::testing::Values(
        RequestShapeCase{"CompleteWithKeyOnly", {.apiKey = "sk-test"}, false, "Bearer sk-test", std::nullopt, json::object()},
        RequestShapeCase{"StreamWithEveryOption",
                         {.apiKey = "sk-test", .organization = "org-7", .temperature = 0.25, .reasoningEffort = "low"},
                         true,
                         "Bearer sk-test",
                         "org-7",
                         {{"temperature", 0.25}, {"reasoning_effort", "low"}, {"stream", true}}},
        RequestShapeCase{"EmptyKeySendsNoAuthorization", {}, true, std::nullopt, std::nullopt, {{"stream", true}}},
        // The server trims the trailing spaces of a header value; the header is still sent.
        RequestShapeCase{"KeyOfSpacesIsSent", {.apiKey = "   "}, false, "Bearer", std::nullopt, json::object()}),
    [](const auto& info) { return info.param.name; });

// One field holds either the answer or the error text, since both calls below are reduced to a
// single string.
struct AnswerCase {
    std::string name;
    std::string body;
    std::string expected;
};

void PrintTo(const AnswerCase& answerCase, std::ostream* out) { *out << answerCase.name; }

class OpenAICompatibleAnswerTest : public OpenAICompatibleLLMClientTest,
                                   public ::testing::WithParamInterface<AnswerCase> {};

// The whole answer reads the same from complete() and from a stream whose server ignored the
// request for events.
TEST_P(OpenAICompatibleAnswerTest, ExtractsTheAnswerOrItsFailure) {
    answer(200, GetParam().body);
    std::string completed;
    try {
        completed = client().complete(prompt).content.str();
    } catch (const OpenAICompatibleLLMClientError& error) {
        // The error text takes the place of the answer, so cases that fail and cases that succeed
        // share one comparison.
        completed = error.what();
    }
    EXPECT_EQ(completed, GetParam().expected);
    const auto streamed = drain(client().stream(prompt));
    // An error counts before any chunks. A whole answer is expected in the first chunk, and at(0)
    // throws if there is neither a chunk nor an error.
    EXPECT_EQ(streamed.error ? *streamed.error : streamed.chunks.at(0), GetParam().expected);
}

// A refusal in any choice wins over text, even over the "A" of an earlier choice, but one that is
// not a string is ignored. Otherwise the first choice with content counts, so null is skipped and
// "B" is taken. The parts " Hel" and "lo " give "Hello", and the part without text adds nothing.
// Missing choices or a missing message make the answer unreadable, while content that is missing,
// blank or of another type makes it empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAICompatibleAnswerTest,
    ::testing::Values(
        AnswerCase{"ContentIsTrimmed", R"({"choices":[{"message":{"content":"  Hello \n"}}]})", "Hello"},
        AnswerCase{"ContentPartsJoinedAndTrimmed",
                   R"({"choices":[{"message":{"content":[{"type":"text","text":" Hel"},{"type":"image"},{"text":"lo "}]}}]})",
                   "Hello"},
        AnswerCase{"FirstChoiceWithContent", R"({"choices":[{"message":{"content":null}},{"message":{"content":"B"}}]})", "B"},
        AnswerCase{"RefusalInALaterChoiceWins",
                   R"({"choices":[{"message":{"content":"A"}},{"message":{"refusal":"  Not this.  "}}]})", "Not this."},
        AnswerCase{"RefusalOfAnotherTypeIsIgnored", R"({"choices":[{"message":{"content":"A","refusal":5}}]})", "A"},
        AnswerCase{"BlankContent", R"({"choices":[{"message":{"content":"  \n "}}]})",
                   "The model returned an empty response."},
        AnswerCase{"NoChoices", R"({"choices":[]})", "The model returned an empty response."},
        AnswerCase{"NoContentInAnyChoice", R"({"choices":[{"message":{}},{"message":{"content":7}}]})",
                   "The model returned an empty response."},
        AnswerCase{"PartWithTextOfAnotherType", R"({"choices":[{"message":{"content":[{"text":1}]}}]})",
                   "The model returned an empty response."},
        AnswerCase{"NoChoicesKey", R"({"id":"x"})", "Mirvel could not read the provider response."},
        AnswerCase{"ChoiceWithoutMessage", R"({"choices":[{"index":0}]})", "Mirvel could not read the provider response."},
        AnswerCase{"NotJson", "<html>oops</html>", "Mirvel could not read the provider response."}),
    [](const auto& info) { return info.param.name; });

// The two messages differ only where the body itself is shown, as with line ends.
struct ErrorChainCase {
    std::string name;
    int status;
    std::string body;
    // What complete() shows; a stream reads the body as lines and joins them with line feeds.
    std::string completeMessage;
    std::string streamMessage;
};

void PrintTo(const ErrorChainCase& errorCase, std::ostream* out) { *out << errorCase.name; }

class OpenAICompatibleErrorChainTest : public OpenAICompatibleLLMClientTest,
                                       public ::testing::WithParamInterface<ErrorChainCase> {};

TEST_P(OpenAICompatibleErrorChainTest, FailsWithTheMessageOfTheBody) {
    const auto& errorCase = GetParam();
    // Sent as plain text although many bodies are JSON, so the message must be found without help
    // from the content type.
    answer(errorCase.status, errorCase.body, "text/plain");
    try {
        client().complete(prompt);
        ADD_FAILURE() << "complete() succeeded";
    } catch (const OpenAICompatibleLLMClientError& error) {
        // The kind is checked as well, because a text alone could come from another sort of
        // failure.
        EXPECT_EQ(error.kind(), HostedLLMClientError::Kind::requestFailed);
        EXPECT_EQ(error.message(), errorCase.completeMessage);
    }
    EXPECT_EQ(drain(client().stream(prompt)), failedWith(errorCase.streamMessage));
}

// The sources are tried in order: a string error, the message of an error object, its code if the
// message is blank, the top-level message, a body that is a JSON string, the raw body, and last a
// sentence with the status. A numeric code makes the whole object unusable, so "Bad" is passed
// over and "Top" is shown, or the raw body if there is no top-level message. Bytes that are not
// UTF-8, and blank bodies, go straight to the status sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAICompatibleErrorChainTest,
    ::testing::Values(
        ErrorChainCase{"StringError", 401, R"({"error":" Incorrect API key "})", "Incorrect API key", "Incorrect API key"},
        ErrorChainCase{"ObjectMessage", 429, R"({"error":{"message":"Rate limited.","code":"rate_limit"}})", "Rate limited.",
                       "Rate limited."},
        ErrorChainCase{"CodeWhenMessageIsBlank", 429, R"({"error":{"message":"  ","code":"rate_limit"}})", "rate_limit",
                       "rate_limit"},
        ErrorChainCase{"NumericCodeSkipsTheObject", 400, R"({"error":{"message":"Bad","code":400}})",
                       R"({"error":{"message":"Bad","code":400}})", R"({"error":{"message":"Bad","code":400}})"},
        ErrorChainCase{"TopLevelMessageAfterASkippedObject", 400, R"({"error":{"message":"Bad","code":400},"message":"Top"})",
                       "Top", "Top"},
        ErrorChainCase{"BlankStringErrorFallsThrough", 400, R"({"error":"  ","message":" Top "})", "Top", "Top"},
        ErrorChainCase{"BodyThatIsAJsonString", 500, R"("Upstream failed")", "Upstream failed", "Upstream failed"},
        ErrorChainCase{"JsonWithoutMessage", 500, R"([1,2])", "[1,2]", "[1,2]"},
        ErrorChainCase{"NonJsonBody", 404, "Not found\r\nno such model\n", "Not found\r\nno such model\n",
                       "Not found\nno such model"},
        ErrorChainCase{"NonUtf8Body", 503, "\xff\xfe\xfd", "The server returned HTTP 503.", "The server returned HTTP 503."},
        ErrorChainCase{"EmptyBody", 500, "", "The server returned HTTP 500.", "The server returned HTTP 500."},
        ErrorChainCase{"BlankBody", 502, "  \r\n\t\n", "The server returned HTTP 502.", "The server returned HTTP 502."}),
    [](const auto& info) { return info.param.name; });

TEST_F(OpenAICompatibleLLMClientTest, AKeyOrOrganizationWithALineBreakIsRefusedByName) {
    answer(200, chatAnswer);
    const std::vector<std::pair<OpenAICompatibleConfiguration, std::string>> cases{
        {{.apiKey = "sk-test\r\nX-Injected: yes"}, "The API key contains a line break or a null character and cannot be sent."},
        {{.apiKey = "sk-test", .organization = "org\nX-Injected: yes"},
         "The organization contains a line break or a null character and cannot be sent."},
    };
    for (const auto& [configuration, message] : cases) {
        SCOPED_TRACE(message);
        // The same refusal reaches a stream's reader as the error of the stream, whereas
        // complete() below throws it as a HeaderValueError.
        EXPECT_EQ(drain(client(configuration).stream(prompt)), failedWith(message));
        try {
            client(configuration).complete(prompt);
            ADD_FAILURE() << "complete() succeeded";
        } catch (const HeaderValueError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
    // The server was ready to answer both calls, so an empty list shows that the refusal came
    // before sending.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OpenAICompatibleLLMClientTest, StreamDeliversChunksAsTheyArriveInAnyPieces) {
    server.onPost("/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
        // CRLF pairs and a multi-byte character cut between HTTP chunks.
        ScriptedServer::respondInPieces(response, {"data: {\"choices\":[{\"delta\":{\"content\":\"caf\xc3", "\xa9\"}}]}\r",
                                                   "\n\r\ndata: {\"choices\":[{\"delta\":{\"content\":\" au lait\"}}]}\r\n",
                                                   "\r\ndata: [DO", "NE]\r\n\r\n"});
    });
    // The first piece ends with c3 and the second begins with a9, which together are the é. The
    // text is delivered only once its line is complete, so it arrives as one chunk. The [DONE]
    // marker is cut in two as well and must still end the stream.
    EXPECT_EQ(drain(client().stream(prompt)), delivered({"caf\u00e9", " au lait"}));
}

TEST_F(OpenAICompatibleLLMClientTest, DroppingTheStreamClosesTheConnectionWithoutAnError) {
    // Fulfilled by the handler when it notices the closed connection; the test waits on it at the
    // end.
    std::promise<void> closed;
    server.onPost("/v1/chat/completions", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/event-stream", [&](size_t, httplib::DataSink& sink) {
            const std::string event = "data: {\"choices\":[{\"delta\":{\"content\":\"more \"}}]}\n\n";
            // Goes on for at least 50 seconds if nobody hangs up, far beyond the 10 seconds the
            // test waits, so the handler cannot finish normally in that time.
            for (int i = 0; i < 5000; ++i) {
                if (!sink.write(event.data(), event.size())) {
                    // Set just before returning, because setting a promise a second time would
                    // throw.
                    closed.set_value();
                    return false;
                }
                std::this_thread::sleep_for(10ms);
            }
            sink.done();
            return true;
        });
    });
    {
        // The inner block destroys the stream after one chunk, while the server is still sending;
        // this is the drop being tested.
        auto stream = client().stream(prompt);
        EXPECT_EQ(stream.next(), "more ");
    }
    EXPECT_EQ(closed.get_future().wait_for(10s), std::future_status::ready) << "the server never saw the connection close";
}

TEST_F(OpenAICompatibleLLMClientTest, StopRequestEndsCompleteWithCancellation) {
    std::promise<void> received;
    server.onPost("/v1/chat/completions", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
            // Tells the test that the request has arrived. The loop after it keeps the response
            // open without sending anything, until the client closes the connection.
            received.set_value();
            while (sink.is_writable()) std::this_thread::sleep_for(10ms);
            return false;
        });
    });
    std::stop_source stop;
    // complete() blocks until it has an answer, so it needs a thread of its own while the test
    // asks it to stop.
    auto call = std::async(std::launch::async, [&] { return client().complete(prompt, stop.get_token()); });
    // Waiting here makes sure the stop hits a running request; an earlier stop could be noticed
    // before anything was sent.
    ASSERT_EQ(received.get_future().wait_for(10s), std::future_status::ready);
    stop.request_stop();
    // Bounds the wait, since get() would block without limit if the stop were ignored.
    ASSERT_EQ(call.wait_for(10s), std::future_status::ready);
    // get() throws again, in this thread, what complete() threw in the other one.
    EXPECT_THROW(call.get(), CancellationError);
}

TEST_F(OpenAICompatibleLLMClientTest, TransportFailuresKeepCurlsDescription) {
    // The test counts on nothing listening on port 1 of the local machine, so the connection is
    // refused.
    const OpenAICompatibleLLMClient unreachable({.endpoint = "http://127.0.0.1:1/v1/chat/completions", .model = "m"});
    try {
        unreachable.complete(prompt);
        ADD_FAILURE() << "complete() succeeded";
    } catch (const PlatformError& error) {
        // Leaves out the first letter so that both "Connect" and "connect" match.
        EXPECT_NE(std::string(error.what()).find("onnect"), std::string::npos) << error.what();
    }
    const auto streamed = drain(unreachable.stream(prompt));
    // Must hold before the text is read, because the next line dereferences the optional.
    ASSERT_TRUE(streamed.error);
    EXPECT_NE(streamed.error->find("onnect"), std::string::npos) << *streamed.error;
}

}  // namespace
}  // namespace mirvel
