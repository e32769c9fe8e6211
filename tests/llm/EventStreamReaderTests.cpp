/*
 * Feeds provider response bodies straight into EventStreamReader and compares the delivered chunks
 * and the error text with an expected StreamOutcome. Two tables of cases, one for each protocol,
 * go through the same helper, which cuts a body into several piece sizes, so that one expected
 * outcome has to hold for all of them. Each body gets a reader of its own: feed() until it returns
 * false or throws, then finish(). Further tests cover failed statuses, where the body becomes the
 * error text, and the size limits.
 */
#include "StreamOutcome.h"
#include "llm/AnthropicCompatibleProtocol.h"
#include "llm/EventStreamReader.h"
#include "llm/OpenAICompatibleProtocol.h"
#include "llm/ResponseTooLargeError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mirvel {
namespace {

using testing::delivered;
using testing::failedWith;
using testing::StreamOutcome;

// The two texts keep apart a body that cannot be decoded and one that is decoded but holds no
// text: plain "hello" gives the first, a lone [DONE] event the second.
const std::string invalid = "Mirvel could not read the provider response.";
const std::string empty = "The model returned an empty response.";

// The argument goes in as raw JSON, so a string has to bring its own quotes, and a list or number
// would fit too. No line end is added, which lets each case choose LF, CRLF or none.
std::string openAIDelta(const std::string& contentJson) {
    return R"(data: {"choices":[{"delta":{"content":)" + contentJson + R"(},"finish_reason":null}]})";
}

// Unlike openAIDelta, this puts the quotes around the text itself, so the text must not contain
// characters that JSON needs escaped. Here too the caller adds the line end.
std::string anthropicText(const std::string& text) {
    return R"(data: {"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" + text + R"("}})";
}

// Feeds the body in pieces of `pieceSize` bytes (the whole body at once when zero), the way a
// transport hands it over.
StreamOutcome read(const HostedLLMProtocol& protocol, std::string_view body, std::size_t pieceSize, long status = 200) {
    StreamOutcome outcome;
    EventStreamReader reader(protocol, status, [&](std::string chunk) { outcome.chunks.push_back(std::move(chunk)); });
    try {
        // Zero becomes one step over the whole body. An empty body never enters the loop, so
        // finish() alone decides its outcome. With 10 bytes and pieces of 3 the offsets are 0, 3,
        // 6 and 9, and substr() cuts the last piece down to 1 byte.
        const std::size_t step = pieceSize == 0 ? std::max<std::size_t>(body.size(), 1) : pieceSize;
        for (std::size_t offset = 0; offset < body.size(); offset += step) {
            // False means the reader has seen the end of the stream. In small pieces the bytes
            // after [DONE] are therefore never fed, but when the body comes at once the reader
            // itself has to ignore them.
            if (!reader.feed(body.substr(offset, step))) break;
        }
        // Called after an early end as well, so the reader must accept it in both states. A last
        // line without a terminator can only be taken as complete here.
        reader.finish();
    } catch (const HostedLLMClientError& error) {
        // Chunks delivered before the failure stay in the outcome, so a case can expect both. An
        // exception of another type leaves read() and fails the test.
        outcome.error = error.what();
    }
    return outcome;
}

struct StreamCase {
    std::string name;
    std::string body;
    StreamOutcome expected;
};

// GoogleTest finds this through the namespace of StreamCase and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const StreamCase& streamCase, std::ostream* out) { *out << streamCase.name; }

// Every case reads the same whatever the pieces: lines, CRLF pairs and multi-byte characters
// cut between reads must not change a thing.
void expectSameInEveryPiecing(const HostedLLMProtocol& protocol, const StreamCase& streamCase) {
    // Size 1 splits every CRLF pair and every multi-byte character, the other small sizes shift
    // the cuts along the line, and 0 puts several events into one feed() call.
    for (const std::size_t pieceSize : {0u, 1u, 2u, 3u, 7u, 64u}) {
        EXPECT_EQ(read(protocol, streamCase.body, pieceSize), streamCase.expected) << "pieces of " << pieceSize;
    }
}

class OpenAICompatibleEventStreamTest : public ::testing::TestWithParam<StreamCase> {};

// One event counts as a unit in these cases. In the refusal case the second event holds the text
// "b" in one choice and a refusal in the next, and only "a" from the first event is expected. A
// finish_reason of the wrong type likewise keeps back the text beside it.
TEST_P(OpenAICompatibleEventStreamTest, ReadsTheStream) {
    const OpenAICompatibleProtocol protocol(OpenAICompatibleConfiguration{.endpoint = "http://127.0.0.1/", .model = "m"});
    expectSameInEveryPiecing(protocol, GetParam());
}

// A line that begins with exactly "data:" makes the body a stream; other lines before or after it
// are dropped. Without such a line the whole body is read as one JSON answer and its text is
// trimmed, so "  Hi there " gives "Hi there", while a streamed " " stays as it is. [DONE] is
// matched after trimming but with its case, so [done] is decoded as a payload and fails. Text
// followed by the end of the body is a success even without [DONE].
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenAICompatibleEventStreamTest,
    ::testing::Values(
        StreamCase{"LineFeeds", openAIDelta("\"Hel\"") + "\n\n" + openAIDelta("\"lo\"") + "\n\ndata: [DONE]\n\n",
                   delivered({"Hel", "lo"})},
        StreamCase{"CarriageReturnLineFeeds",
                   openAIDelta("\"Hel\"") + "\r\n\r\n" + openAIDelta("\"lo\"") + "\r\n\r\ndata: [DONE]\r\n\r\n",
                   delivered({"Hel", "lo"})},
        StreamCase{"MultiByteCharacters", openAIDelta("\"h\u00e9llo \u4e16\u754c \U0001F600\"") + "\n\ndata: [DONE]\n",
                   delivered({"h\u00e9llo \u4e16\u754c \U0001F600"})},
        StreamCase{"BlankEventNameAndCommentLinesDeliverNothing",
                   ": keep-alive\n\nevent: delta\nid: 7\n" + openAIDelta("\"a\"") +
                       "\n\n   \n: ping\nevent: delta\n" + openAIDelta("\"b\"") + "\n\ndata: [DONE]\n",
                   delivered({"a", "b"})},
        StreamCase{"DoneWithoutSpaceAfterTheColon", openAIDelta("\"a\"") + "\ndata:[DONE]\n" + openAIDelta("\"b\"") + "\n",
                   delivered({"a"})},
        StreamCase{"DoneWithSpacesAroundIt", openAIDelta("\"a\"") + "\ndata:   [DONE]   \ndata: {broken\n",
                   delivered({"a"})},
        StreamCase{"LowerCaseDoneIsAnUndecodableEvent", openAIDelta("\"a\"") + "\ndata: [done]\n",
                   failedWith(invalid, {"a"})},
        StreamCase{"OnlyDone", "data: [DONE]\n\n", failedWith(empty)},
        StreamCase{"EndsWithoutDoneAfterText", openAIDelta("\"a\"") + "\n\n", delivered({"a"})},
        StreamCase{"LastLineWithoutTerminator", openAIDelta("\"a\"") + "\n" + openAIDelta("\"b\""),
                   delivered({"a", "b"})},
        StreamCase{"DataLinesWithoutText",
                   "data: {\"choices\":[]}\n\n" + openAIDelta("\"\"") + "\n\ndata: [DONE]\n", failedWith(empty)},
        StreamCase{"EmptyPayloadsAreDataLinesNotAWholeBody", "data:\n\ndata:   \n\n", failedWith(empty)},
        StreamCase{"UsageReportBetweenChunksDoesNotEndTheStream",
                   openAIDelta("\"a\"") + "\ndata: {\"choices\":[],\"usage\":{\"total_tokens\":3}}\n" +
                       openAIDelta("\"b\"") + "\n",
                   delivered({"a", "b"})},
        StreamCase{"SpacesOfAChunkStay", openAIDelta("\" \"") + "\n" + openAIDelta("\"  x \"") + "\n",
                   delivered({" ", "  x "})},
        StreamCase{"ContentPartsAreJoined",
                   R"(data: {"choices":[{"delta":{"content":[{"type":"text","text":"a "},{"type":"x"},{"text":"b"}]}}]})"
                   "\n",
                   delivered({"a b"})},
        StreamCase{"SeveralChoicesDeliverInOrder",
                   R"(data: {"choices":[{"delta":{"content":"1"}},{"delta":{}},{"delta":{"content":"2"}}]})"
                   "\n",
                   delivered({"1", "2"})},
        StreamCase{"UndecodablePayload", openAIDelta("\"a\"") + "\ndata: {not json}\n", failedWith(invalid, {"a"})},
        StreamCase{"PayloadThatIsNotUtf8", openAIDelta("\"a\"") + "\n" + openAIDelta("\"\xff\xfe\"") + "\n",
                   failedWith(invalid, {"a"})},
        StreamCase{"ErrorObjectSentAsAnEvent", "data: {\"error\":{\"message\":\"overloaded\"}}\n",
                   failedWith(invalid)},
        StreamCase{"FinishReasonOfAnotherType", R"(data: {"choices":[{"delta":{"content":"a"},"finish_reason":1}]})",
                   failedWith(invalid)},
        StreamCase{"RefusalEndsTheStreamAndKeepsEarlierChunks",
                   openAIDelta("\"a\"") +
                       "\n" R"(data: {"choices":[{"delta":{"content":"b"}},{"delta":{"refusal":"  I can't help.  "}}]})"
                       "\n",
                   failedWith("I can't help.", {"a"})},
        StreamCase{"BlankRefusalIsNoRefusal", R"(data: {"choices":[{"delta":{"content":"b","refusal":" "}}]})",
                   delivered({"b"})},
        StreamCase{"WholeBodyOverSeveralLines",
                   "{\n  \"choices\": [\n    {\"message\": {\"content\": \"  Hi there \"}}\n  ]\n}\n",
                   delivered({"Hi there"})},
        StreamCase{"NonDataLinesBeforeTheFirstEventAreDropped",
                   "{\"choices\": []}\n" + openAIDelta("\"a\"") + "\n{\"x\": 1}\n", delivered({"a"})},
        StreamCase{"WholeBodyWithoutContent", "{\"choices\": [{\"message\": {\"content\": \" \"}}]}",
                   failedWith(empty)},
        StreamCase{"WholeBodyWithRefusal", "{\"choices\": [{\"message\": {\"refusal\": \"No.\"}}]}",
                   failedWith("No.")},
        StreamCase{"BodyThatIsNeitherEventsNorJson", "hello\nworld\n", failedWith(invalid)},
        StreamCase{"DataPrefixIsCaseSensitive", "DATA: {\"choices\":[]}\n", failedWith(invalid)},
        StreamCase{"NoBodyAtAll", "", failedWith(invalid)}),
    [](const auto& info) { return info.param.name; });

class AnthropicCompatibleEventStreamTest : public ::testing::TestWithParam<StreamCase> {};

// Uses the same piece sizes as the other protocol, so the line handling is checked again with
// events that carry a type of their own.
TEST_P(AnthropicCompatibleEventStreamTest, ReadsTheStream) {
    const AnthropicCompatibleProtocol protocol(
        AnthropicCompatibleConfiguration{.endpoint = "http://127.0.0.1/", .model = "m", .version = "2023-06-01", .maxTokens = 1500});
    expectSameInEveryPiecing(protocol, GetParam());
}

// Either message_stop or [DONE] ends the stream, which is why the broken line behind them does no
// harm. Thinking does not count as text, so a stream with nothing else fails as empty. An error
// event gives its trimmed message, then its type if the message is blank, then a fixed sentence if
// there is no error object. Two streamed spaces are delivered, but a whole body of two spaces
// fails as empty; the whole-body blocks " A" and "B " come out as "AB".
INSTANTIATE_TEST_SUITE_P(
    Cases, AnthropicCompatibleEventStreamTest,
    ::testing::Values(
        StreamCase{"TextDeltasUntilMessageStop",
                   "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{}}\n\n"
                   "event: content_block_delta\n" +
                       anthropicText("Hel") + "\n\n" + anthropicText("lo") +
                       "\n\nevent: message_stop\ndata: {\"type\":\"message_stop\"}\n\ndata: {broken\n",
                   delivered({"Hel", "lo"})},
        StreamCase{"ThinkingIsNeverDelivered",
                   R"(data: {"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"hmm"}})"
                   "\n" +
                       anthropicText("a") + "\n",
                   delivered({"a"})},
        StreamCase{"OnlyThinkingBeforeMessageStop",
                   R"(data: {"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"hmm"}})"
                   "\ndata: {\"type\":\"message_stop\"}\n",
                   failedWith(empty)},
        StreamCase{"DoneEndsItToo", anthropicText("a") + "\ndata: [DONE]\ndata: {broken\n", delivered({"a"})},
        StreamCase{"SpacesAreDeliveredAndEmptyTextIsNot", anthropicText("  ") + "\n" + anthropicText("") + "\n",
                   delivered({"  "})},
        StreamCase{"ErrorEventWithMessage",
                   anthropicText("a") + "\ndata: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\" Overloaded \"}}\n",
                   failedWith("Overloaded", {"a"})},
        StreamCase{"ErrorEventWithBlankMessageGivesItsType",
                   "data: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\"  \"}}\n",
                   failedWith("overloaded_error")},
        StreamCase{"ErrorEventWithoutErrorObject", "data: {\"type\":\"error\"}\n",
                   failedWith("The provider returned a streaming error.")},
        StreamCase{"TypeOfAnotherKind", "data: {\"type\":5}\n", failedWith(invalid)},
        StreamCase{"PayloadThatIsNotAnObject", "data: \"text\"\n", failedWith(invalid)},
        StreamCase{"WholeBodyJoinsTextBlocks",
                   R"({"content":[{"type":"thinking","thinking":"x"},{"type":"text","text":" A"},{"type":"text","text":"B "}]})",
                   delivered({"AB"})},
        StreamCase{"WholeBodyWithBlankTexts", R"({"content":[{"type":"text","text":"  "}]})", failedWith(empty)},
        StreamCase{"WholeBodyWithATextOfAnotherType", R"({"content":[{"type":"text","text":1}]})", failedWith(invalid)}),
    [](const auto& info) { return info.param.name; });

TEST(EventStreamReaderTest, FailedStatusJoinsTheBodyLinesWithLineFeeds) {
    const OpenAICompatibleProtocol protocol(OpenAICompatibleConfiguration{.endpoint = "http://127.0.0.1/", .model = "m"});
    for (const std::size_t pieceSize : {0u, 1u, 5u}) {
        // With status 404 a data line is no event: it stays in the text, prefix included. The CRLF
        // becomes a line feed, the blank line in the middle stays, and the terminator of the last
        // line is left out.
        EXPECT_EQ(read(protocol, "Not found\r\nnothing here\n\ndata: [DONE]\n", pieceSize, 404),
                  failedWith("Not found\nnothing here\n\ndata: [DONE]"));
        // Without any body text the message is made from the status.
        EXPECT_EQ(read(protocol, "", pieceSize, 500), failedWith("The server returned HTTP 500."));
    }
}

// A server that keeps sending must not fill the memory: one line and one gathered body are
// read up to a limit, then reading ends with an error that names it.
TEST(EventStreamReader, ReadingEndsAtTheLimitsOfOneLineAndOneBody) {
    const OpenAICompatibleProtocol protocol({.endpoint = "http://127.0.0.1/", .model = "m"});
    // The first text belongs to a single line that does not end, the second to many short lines
    // that add up.
    const std::string lineError = "The server sent a line longer than 16 MiB; Mirvel stopped reading the response.";
    const std::string bodyError = "The server sent a response larger than 16 MiB; Mirvel stopped reading it.";
    // The start is fed once and the repeated text again and again until the reader throws.
    struct Case {
        const char* name;
        long status;
        std::string start;
        std::string repeated;
        std::string error;
    };
    // The first case never sends a line feed, so one line keeps growing. In the second each piece
    // is a full line of 4009 bytes without a data prefix, so only the gathered body grows. The
    // third grows by 33 bytes a line and is gathered because of its failed status.
    const std::vector<Case> cases{
        {"an event line that never ends", 200, "data: {\"choices\":[{\"delta\":{\"content\":\"", std::string(4096, 'x'), lineError},
        {"lines of a body without events", 200, "{\n", "\"x\": \"" + std::string(4000, 'x') + "\",\n", bodyError},
        {"an error body", 500, "", "Internal error, again and again.\n", bodyError},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EventStreamReader reader(protocol, testCase.status, [](std::string) {});
        std::size_t fed = 0;
        try {
            reader.feed(testCase.start);
            // Twice the limit bounds the loop, so a reader that never stops ends in the failure
            // below instead of hanging the test.
            while (fed <= 2 * ResponseTooLargeError::maximumBodyBytes) {
                reader.feed(testCase.repeated);
                // Counts accepted pieces only: the piece that throws is not added, and neither is
                // the start.
                fed += testCase.repeated.size();
            }
            ADD_FAILURE() << "the reader kept reading";
        } catch (const ResponseTooLargeError& error) {
            EXPECT_EQ(error.message(), testCase.error);
        }
        EXPECT_LE(fed, ResponseTooLargeError::maximumBodyBytes);
        // Reading must not end much too early either. For 16 MiB and pieces of 4096 bytes, the two
        // checks together allow only 4095 or 4096 accepted pieces. The slack of two pieces leaves
        // room for the uncounted start and for line ends.
        EXPECT_GT(fed + 2 * testCase.repeated.size(), ResponseTooLargeError::maximumBodyBytes);
    }
}

}  // namespace
}  // namespace mirvel
