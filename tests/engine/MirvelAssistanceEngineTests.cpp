/*
 * Drives the engine from a selection to an outcome, with scripted clients for exact chunks and
 * failures and the preview client for a full answer. A streamed run gives a started event, one
 * update per non-empty chunk with the whole text so far, and then either a completed event with
 * the parsed result or an error; assist follows the same path in one call. Runs produce their
 * events on another thread, so the fixture waits for the producers to go idle before it goes away.
 * The last test covers the growing response text by itself.
 */
#include "engine/MirvelAssistanceEngine.h"

#include "ScriptedLLMClient.h"
#include "StreamDrain.h"
#include "core/Unicode.h"
#include "engine/MirvelAssistanceError.h"
#include "engine/PreviewLLMClient.h"
#include "engine/ScenarioCardFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::drain;
using testing::ScriptedLLMClient;
using Kind = AssistanceStreamEvent::Kind;

constexpr std::string_view kReadingAnswer = R"({"meaning": "m", "usage": "u"})";

class MirvelAssistanceEngineTest : public ::testing::Test {
protected:
    // The options callback holds this, so a run still going after the test would touch a destroyed
    // fixture. Waiting here also fails a test whose producer does not finish within five seconds.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s)); }

    MirvelAssistanceEngine engine(SharedLLMClient client, AssistancePromptOptions options = {}) {
        return MirvelAssistanceEngine(ContextRouter(), AssistancePromptFactory(), AssistanceResponseParser(),
                                      [this, options] {
                                          // Recorded so that tests can tell whether, how often and
                                          // on which thread the engine asks for its options.
                                          ++optionsCalls;
                                          optionsThread = std::this_thread::get_id();
                                          return options;
                                      },
                                      std::move(client));
    }

    std::atomic<int> optionsCalls = 0;
    std::thread::id optionsThread;
};

// Returns the concrete type, so a test can keep its own pointer and ask the client afterwards for
// the last prompt or whether it saw a cancellation.
std::shared_ptr<ScriptedLLMClient> scripted(ScriptedLLMClient::Script script) {
    return std::make_shared<ScriptedLLMClient>(std::move(script));
}

std::vector<Kind> kinds(const std::vector<AssistanceStreamEvent>& events) {
    std::vector<Kind> result;
    for (const auto& event : events) result.push_back(event.kind());
    return result;
}

TEST_F(MirvelAssistanceEngineTest, BlankSelectionFailsBeforeAnyEvent) {
    const auto client = scripted({{std::string(kReadingAnswer)}});
    // The blank text includes U+2028, so the check covers Unicode separators and not just ASCII
    // spaces. It comes before the options are fetched and before the started event, which is why
    // there are no items and no options calls.
    auto result = drain(engine(client).stream(SelectionContext{.selectedText = " \n\t\u2028 "}));
    EXPECT_TRUE(result.items.empty());
    EXPECT_EQ(result.error, "Select some text before invoking Mirvel.");
    EXPECT_THROW(std::rethrow_exception(result.exception), MirvelAssistanceError);
    EXPECT_EQ(optionsCalls, 0);
    EXPECT_THROW(engine(client).makeRequest(SelectionContext{}), MirvelAssistanceError);
    EXPECT_THROW(engine(client).assist(SelectionContext{.selectedText = "  "}), MirvelAssistanceError);
}

TEST_F(MirvelAssistanceEngineTest, PreviewRunStreamsGrowingTextAndCompletes) {
    const auto context = SelectionContext::previewReading(Instant{5});
    auto result = drain(engine(std::make_shared<PreviewLLMClient>(96, 0)).stream(context));
    ASSERT_FALSE(result.error) << *result.error;
    // The answer has 776 graphemes in pieces of 96: eight full pieces make 768 and a ninth adds
    // the last 8. Nine updates between the started and completed events give 11.
    ASSERT_EQ(result.items.size(), 11u);
    EXPECT_EQ(result.items.front().kind(), Kind::started);
    EXPECT_TRUE(result.items.front().progress()->responseText.empty());
    EXPECT_EQ(result.items.back().kind(), Kind::completed);

    const AssistanceRequest request = ContextRouter().route(context);
    std::string previous;
    for (std::size_t i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const auto* progress = result.items[i].progress();
        ASSERT_EQ(result.items[i].kind(), Kind::updated);
        const std::string text = progress->responseText.str();
        // Each update carries all the text so far, not just the new piece, so the earlier text
        // must be its prefix.
        EXPECT_TRUE(text.starts_with(previous));
        EXPECT_EQ(unicode::graphemeCount(text), i < 9 ? std::int64_t(96 * i) : 776);
        EXPECT_EQ(*progress->request, request);
        EXPECT_FALSE(progress->includesReadingTranslation);
        previous = text;
    }
    const auto* outcome = result.items.back().outcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->request, request);
    ASSERT_TRUE(outcome->result.reading());
    EXPECT_EQ(outcome->result.reading()->saveSuggestion->headlinePhrase, Text("circle back"));
    EXPECT_EQ(optionsCalls, 1);
    // The options are fetched on the producer's thread, not the caller's, so a provider must not
    // count on running where stream was called.
    EXPECT_NE(optionsThread, std::this_thread::get_id());
}

TEST_F(MirvelAssistanceEngineTest, EventSequencesForScriptedClients) {
    struct Case {
        const char* name;
        ScriptedLLMClient::Script script;
        std::vector<Kind> events;
        std::vector<std::string> texts;
        std::optional<std::string> error;
    };
    const std::string answer(kReadingAnswer);
    // An empty chunk gives no update, so four chunks with two empty ones yield two. A run without
    // chunks still reaches the parser, which refuses the empty text, and the stream then ends
    // after started with no completed event. Failures keep the updates already sent. The last row
    // shows that blanks around the answer stay in the updates and that the parser accepts them.
    const std::vector<Case> cases{
        {"empty chunks are skipped",
         {{"", "{", "", answer.substr(1)}},
         {Kind::started, Kind::updated, Kind::updated, Kind::completed},
         {"{", answer},
         std::nullopt},
        {"no chunks parses the empty text",
         {{}},
         {Kind::started},
         {},
         "Mirvel could not understand the model response."},
        {"client failure after two chunks",
         {{"{", "\"meaning\"", }, "The server returned HTTP 502."},
         {Kind::started, Kind::updated, Kind::updated},
         {"{", "{\"meaning\""},
         "The server returned HTTP 502."},
        {"unusable answer after all updates",
         {{"no ", "json"}},
         {Kind::started, Kind::updated, Kind::updated},
         {"no ", "no json"},
         "Mirvel could not understand the model response."},
        {"text reaches the parser untrimmed",
         {{"  \n", answer, "\n "}},
         {Kind::started, Kind::updated, Kind::updated, Kind::updated, Kind::completed},
         {"  \n", "  \n" + answer, "  \n" + answer + "\n "},
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto result = drain(engine(scripted(testCase.script)).stream(SelectionContext{.selectedText = "circle back"}));
        EXPECT_EQ(kinds(result.items), testCase.events);
        std::vector<std::string> texts;
        for (const auto& event : result.items) {
            if (event.kind() == Kind::updated) texts.push_back(event.progress()->responseText.str());
        }
        EXPECT_EQ(texts, testCase.texts);
        EXPECT_EQ(result.error, testCase.error);
    }
}

TEST_F(MirvelAssistanceEngineTest, TranslationOptionIsCarriedInEveryProgressAndPrompt) {
    const AssistancePromptOptions options{true, "Korean"};
    const auto writingAnswer = R"({"primarySuggestion": "p", "explanation": "e", "translation": "t"})";
    const auto client = scripted({{"{", std::string(writingAnswer).substr(1)}});
    auto result = drain(engine(client, options).stream(SelectionContext::previewWriting(Instant{})));
    ASSERT_EQ(kinds(result.items), (std::vector{Kind::started, Kind::updated, Kind::updated, Kind::completed}));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(result.items[i].progress()->includesReadingTranslation);
    EXPECT_TRUE(result.items.back().outcome()->result.writing());
    EXPECT_NE(client->lastPrompt().user.str().find("- translation_field_target_language: Korean (translation field only)"),
              std::string::npos);

    // The translation arrives with blanks on both sides and must come out trimmed.
    const auto readingClient = scripted({{R"({"meaning": "m", "usage": "u", "translation": " 뜻 "})"}});
    auto reading = drain(engine(readingClient, options).stream(SelectionContext::previewReading(Instant{})));
    ASSERT_FALSE(reading.error);
    EXPECT_EQ(reading.items.back().outcome()->result.reading()->translation, Text("뜻"));
}

TEST_F(MirvelAssistanceEngineTest, DroppingTheRunCancelsTheClientWithoutCompleting) {
    const auto client = scripted({{"{"}, std::nullopt, true});
    {
        // The engine is a temporary that is gone by the end of this line, so the run has to keep
        // alive whatever it needs. Leaving the block destroys the stream, and that alone must
        // cancel the client.
        auto events = engine(client).stream(SelectionContext{.selectedText = "circle back"});
        EXPECT_EQ(events.next()->kind(), Kind::started);
        EXPECT_EQ(events.next()->kind(), Kind::updated);
    }
    // The client notices the cancellation on the producer's thread, so its flag is read only once
    // the producers are idle.
    EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
    EXPECT_TRUE(client->sawCancellation());

    auto events = engine(client).stream(SelectionContext{.selectedText = "circle back"});
    EXPECT_EQ(events.next()->kind(), Kind::started);
    // After an explicit cancel the next call ends the stream, even if an update had already been
    // produced by then.
    events.cancel();
    EXPECT_EQ(events.next(), std::nullopt);
}

TEST_F(MirvelAssistanceEngineTest, CancellationInsideTheRunEndsItQuietly) {
    auto engineWithCancellingOptions =
        MirvelAssistanceEngine(ContextRouter(), AssistancePromptFactory(), AssistanceResponseParser(),
                               []() -> AssistancePromptOptions { throw CancellationError(); },
                               scripted({{std::string(kReadingAnswer)}}));
    auto result = drain(engineWithCancellingOptions.stream(SelectionContext{.selectedText = "circle back"}));
    EXPECT_TRUE(result.items.empty());
    EXPECT_FALSE(result.error);
}

TEST_F(MirvelAssistanceEngineTest, AssistRunsTheSameRoadInOneShot) {
    const auto context = SelectionContext::previewWriting(Instant{});
    const auto outcome = engine(std::make_shared<PreviewLLMClient>()).assist(context);
    EXPECT_EQ(outcome.request, ContextRouter().route(context));
    ASSERT_TRUE(outcome.result.writing());
    EXPECT_EQ(outcome.result.writing()->learningInsight->headlinePhrase, Text("polish this message"));

    // assist throws the client's and the parser's errors straight to its caller, where a stream
    // would deliver them as its final error.
    EXPECT_THROW(engine(scripted({{}, "The server returned HTTP 500."})).assist(context), Error);
    EXPECT_THROW(engine(scripted({{"nothing"}})).assist(context), AssistanceResponseParserError);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(engine(scripted({{}, std::nullopt, true})).assist(context, stop.get_token()), CancellationError);
}

// The preview client recognises what the prompt factory writes, so every road of the preview
// environment ends in the answer meant for it.
TEST_F(MirvelAssistanceEngineTest, PreviewRoadsFromSelectionToCard) {
    const auto preview = std::make_shared<PreviewLLMClient>(96, 0);

    auto writing = drain(engine(preview, {true, "Korean"}).stream(SelectionContext::previewWriting(Instant{})));
    ASSERT_FALSE(writing.error);
    const auto* writingOutcome = writing.items.back().outcome();
    ASSERT_TRUE(writingOutcome && writingOutcome->result.writing());
    const auto writingCard = ScenarioCardFactory().makeCard(*writingOutcome, Instant{7});
    ASSERT_TRUE(writingCard);
    EXPECT_EQ(writingCard->sourceType, SourceType::writing);
    EXPECT_EQ(writingCard->rewrittenText, Text("Could you help me polish this message so it sounds more natural?"));
    EXPECT_EQ(writingCard->sourceAppHint, Text("Messages"));

    struct Case {
        AssistancePromptOptions options;
        std::optional<Text> translation;
    };
    // The flag decides, not the language: with false, Korean is set but no translation appears.
    // With true, the language selects the matching answer.
    const std::vector<Case> cases{
        {{false, "Korean"}, std::nullopt},
        {{true, "Korean"}, Text("이 문장은 정보가 더 모이거나 합의가 된 뒤에 나중에 이 주제로 다시 돌아온다는 뜻입니다.")},
        {{true, "Chinese (Simplified)"}, Text("这句话表示稍后再回到这个话题，通常是在信息更充分或大家达成一致之后。")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.options.readingTranslationTargetLanguage.str());
        auto reading = drain(engine(preview, testCase.options).stream(SelectionContext::previewReading(Instant{})));
        ASSERT_FALSE(reading.error);
        const auto* outcome = reading.items.back().outcome();
        ASSERT_TRUE(outcome && outcome->result.reading());
        EXPECT_EQ(outcome->result.reading()->translation, testCase.translation);
        const auto card = ScenarioCardFactory().makeCard(*outcome, Instant{7});
        ASSERT_TRUE(card);
        EXPECT_EQ(card->headlinePhrase, Text("circle back"));
        EXPECT_FALSE(card->rewrittenText);
    }
}

TEST(ResponseText, SnapshotsKeepTheirTextAcrossGrowth) {
    ResponseTextBuilder builder;
    std::vector<ResponseText> snapshots;
    std::string expected;
    std::vector<std::string> expectedTexts;
    for (int i = 0; i < 300; ++i) {
        // Chunks of 1 to 7 bytes, cycling through the alphabet: i = 0 gives "a", i = 1 gives "bb".
        // After 300 rounds the text has 1197 bytes, so the early snapshots have seen a long run of
        // appends.
        const std::string chunk(static_cast<std::size_t>(i % 7 + 1), static_cast<char>('a' + i % 26));
        builder.append(chunk);
        expected += chunk;
        snapshots.push_back(builder.snapshot());
        expectedTexts.push_back(expected);
    }
    // Compared only after the last append, because a check inside the loop would miss a snapshot
    // whose text is lost or changed by later growth.
    for (std::size_t i = 0; i < snapshots.size(); ++i) EXPECT_EQ(snapshots[i].view(), expectedTexts[i]);
    EXPECT_TRUE(ResponseText().empty());
    EXPECT_EQ(ResponseText().view(), "");

    // Equality follows canonical equivalence, not bytes: U+00E9 is one code point of two bytes,
    // while e with U+0301 is two code points of three bytes, yet both texts are equal.
    ResponseTextBuilder composed;
    composed.append("caf\u00e9");
    ResponseTextBuilder decomposed;
    decomposed.append("cafe\u0301");
    EXPECT_EQ(composed.snapshot(), decomposed.snapshot());
    EXPECT_NE(composed.snapshot(), ResponseText());

    // A snapshot and a later one of the same text differ once a mark combines with its last letter.
    ResponseTextBuilder growing;
    growing.append("café au lait, cafe");
    const ResponseText before = growing.snapshot();
    growing.append("́");
    // One text is a byte prefix of the other, so both operand orders are tried.
    EXPECT_NE(before, growing.snapshot());
    EXPECT_NE(growing.snapshot(), before);
    EXPECT_EQ(growing.snapshot(), growing.snapshot());

    // A character cut short reads the same however much of it has arrived, and differs once it
    // is whole or more follows.
    ResponseTextBuilder cut;
    // E2 80 94 is the UTF-8 form of an em dash. After E2 and after E2 80 the character is still
    // cut short and the snapshots are equal; the 94 completes it and makes them differ.
    cut.append("dash \xE2");
    const ResponseText lead = cut.snapshot();
    cut.append("\x80");
    EXPECT_EQ(lead, cut.snapshot());
    cut.append("\x94");
    EXPECT_NE(lead, cut.snapshot());
    cut.append(" and a good deal more");
    EXPECT_NE(lead, cut.snapshot());
}

}  // namespace
}  // namespace mirvel
