/*
 * Checks a preview client that answers with canned JSON, and the helper that turns a one-shot
 * completion into a stream. cannedAnswer picks a text from the prompt, chunks cuts it into pieces,
 * and stream delivers them with a pause between, so the tests compare streamed output with those
 * two functions and with complete. Producers are counted in a process-wide registry, which shows
 * whether a cancelled or dropped stream left one running.
 */
#include "engine/CompletionStream.h"
#include "engine/PreviewLLMClient.h"

#include "StreamDrain.h"
#include "core/Json.h"
#include "core/Unicode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>

namespace mirvel {
namespace {

using namespace std::chrono_literals;
using testing::drain;

class PreviewLLMClientTest : public ::testing::Test {
protected:
    // The registry outlives a single test, so waiting here for up to five seconds keeps a leftover
    // producer from raising activeCount in the next one.
    void TearDown() override { EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s)); }
};

// The language line and the translation key vary separately, because the canned answer includes a
// translation only when the response format hint carries the key. The language line alone is not
// enough: Korean without the key still gives the 776-character reading answer.
AssistancePrompt readingPrompt(std::string targetLanguageLine, bool translationKey) {
    return AssistancePrompt{
        .system = "system",
        .user = "Context:\n- effective_mode: reading\n- translation_field_target_language: " + targetLanguageLine,
        .responseFormatHint = translationKey ? "{\n  \"translation\": \"string\",\n}" : "{\n\n  \"meaning\"}",
    };
}

const AssistancePrompt kWritingPrompt{"system", "- effective_mode: writing", "{}"};

std::string concatenated(const std::vector<std::string>& pieces) {
    return std::accumulate(pieces.begin(), pieces.end(), std::string());
}

TEST_F(PreviewLLMClientTest, ChoosesTheCannedAnswerFromThePrompt) {
    struct Case {
        const char* name;
        AssistancePrompt prompt;
        std::int64_t characters;
        std::size_t pieces;
        std::optional<std::string> translation;
    };
    // A count of 0 skips the length check, so those rows rely on the piece count and the exact
    // translation. At 96 characters a piece, 819 needs nine pieces: eight full ones make 768 and
    // the last holds 51. Ten pieces put the longer answers between 865 and 960 characters. An
    // unknown language falls back to the Simplified Chinese text.
    const std::vector<Case> cases{
        {"writing", kWritingPrompt, 819, 9, std::nullopt},
        {"writing wins over a translation key",
         AssistancePrompt{"s", "Selected text:\neffective_mode: writing", "\"translation\""}, 819, 9, std::nullopt},
        {"reading", readingPrompt("none", false), 776, 9, std::nullopt},
        {"reading, key absent though a language is named", readingPrompt("Korean (translation field only)", false),
         776, 9, std::nullopt},
        {"simplified chinese", readingPrompt("Chinese (Simplified) (translation field only)", true), 831, 9,
         "这句话表示稍后再回到这个话题，通常是在信息更充分或大家达成一致之后。"},
        {"unknown language", readingPrompt("Klingon (translation field only)", true), 831, 9,
         "这句话表示稍后再回到这个话题，通常是在信息更充分或大家达成一致之后。"},
        {"traditional chinese", readingPrompt("Chinese (Traditional) (translation field only)", true), 831, 9,
         "這句話表示稍後再回到這個話題，通常是在資訊更充分或大家達成一致之後。"},
        {"japanese", readingPrompt("Japanese (translation field only)", true), 0, 9,
         "この文は、情報がそろったり合意が取れたりした後で、後ほどこの話題に戻るという意味です。"},
        {"korean", readingPrompt("Korean (translation field only)", true), 0, 9,
         "이 문장은 정보가 더 모이거나 합의가 된 뒤에 나중에 이 주제로 다시 돌아온다는 뜻입니다."},
        {"spanish", readingPrompt("Spanish (translation field only)", true), 0, 10,
         "Significa retomar el tema más tarde, normalmente cuando haya más información o alineación."},
        {"french", readingPrompt("French (translation field only)", true), 0, 10,
         "Cela signifie revenir sur le sujet plus tard, généralement lorsque l'on aura plus d'informations ou un "
         "meilleur alignement."},
        {"german", readingPrompt("German (translation field only)", true), 0, 10,
         "Es bedeutet, das Thema später wieder aufzugreifen, meist wenn mehr Informationen oder Abstimmung "
         "vorliegen."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string answer = PreviewLLMClient::cannedAnswer(testCase.prompt);
        if (testCase.characters > 0) {
            EXPECT_EQ(unicode::graphemeCount(answer), testCase.characters);
        }
        EXPECT_EQ(PreviewLLMClient::chunks(answer, 96).size(), testCase.pieces);
        EXPECT_NE(answer.back(), '\n');
        const auto document = json::parse(answer);
        ASSERT_TRUE(document);
        // Exactly one of the two keys must be present, since they tell a writing answer from a
        // reading one; both or neither fails.
        EXPECT_NE(document->contains("primarySuggestion"), document->contains("meaning"));
        if (testCase.translation) {
            // rfind with start position 0 can match only at the beginning, so this also fixes the
            // order: translation comes first and meaning follows it.
            EXPECT_EQ(answer.rfind("{\n  \"translation\": \"" + *testCase.translation + "\",\n  \"meaning\": ", 0), 0u);
        } else {
            EXPECT_FALSE(document->contains("translation"));
        }
    }
}

TEST_F(PreviewLLMClientTest, CannedAnswersAreExact) {
    EXPECT_TRUE(PreviewLLMClient::cannedAnswer(readingPrompt("none", false)).starts_with(
              "{\n  \"meaning\": \"It means to revisit the topic later, usually after more information or alignment "
              "is available.\",\n  \"usage\": \"Common in"));
    const std::string writing = PreviewLLMClient::cannedAnswer(kWritingPrompt);
    EXPECT_TRUE(writing.ends_with("\n      \"I drafted a reply, but I want to polish the message a little.\"\n    ]\n  }\n}"));
    const std::string reading = PreviewLLMClient::cannedAnswer(readingPrompt("none", false));
    EXPECT_TRUE(reading.ends_with("\n      \"I'll circle back once I have the updated numbers.\"\n    ]\n  }\n}"));
}

TEST_F(PreviewLLMClientTest, ChunksCountUserPerceivedCharacters) {
    EXPECT_EQ(PreviewLLMClient::chunks("", 3), std::vector<std::string>{});
    EXPECT_EQ(PreviewLLMClient::chunks("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
    // Five user-perceived characters go in, because e with its combining accent is one and the two
    // people joined by U+200D are one. Cut in twos they give two, two and one; counting code
    // points instead would split the joined pair.
    EXPECT_EQ(PreviewLLMClient::chunks("e\u0301t\u00e9\U0001F468\u200D\U0001F469x", 2),
              (std::vector<std::string>{"e\u0301t", "\u00e9\U0001F468\u200D\U0001F469", "x"}));
    // A carriage return with its line feed is one grapheme, so even size 1 keeps them together.
    EXPECT_EQ(PreviewLLMClient::chunks("\r\nab", 1), (std::vector<std::string>{"\r\n", "a", "b"}));
}

TEST_F(PreviewLLMClientTest, ChunkSizeBelowOneStreamsSingleCharacters) {
    // Sizes below one are raised to 1, which gives one piece for each of the 819 characters. The
    // zero delay keeps so many pieces from slowing the test.
    for (const std::int64_t size : {0, -5}) {
        const PreviewLLMClient client(size, 0);
        EXPECT_EQ(client.streamChunkCharacterCount(), 1);
        auto result = drain(client.stream(kWritingPrompt));
        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.items.size(), 819u);
        EXPECT_EQ(concatenated(result.items), client.complete(kWritingPrompt).content.str());
    }
}

TEST_F(PreviewLLMClientTest, StreamYieldsEveryPieceSeparatelyAndMatchesComplete) {
    const PreviewLLMClient client(96, 0);
    const auto prompt = readingPrompt("French (translation field only)", true);
    auto result = drain(client.stream(prompt));
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.items, PreviewLLMClient::chunks(PreviewLLMClient::cannedAnswer(prompt), 96));
    EXPECT_EQ(result.items.size(), 10u);
    EXPECT_EQ(concatenated(result.items), client.complete(prompt).content.str());
    EXPECT_EQ(PreviewLLMClient().streamChunkCharacterCount(), 96);
    EXPECT_EQ(PreviewLLMClient().streamDelayNanoseconds(), 25'000'000u);
}

TEST_F(PreviewLLMClientTest, CancellingAfterTheThirdChunkEndsWithoutAFourth) {
    // The 30 ms pause leaves time to cancel before the fourth of the nine pieces is due.
    const PreviewLLMClient client(96, 30'000'000);
    auto stream = client.stream(kWritingPrompt);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.next());
    stream.cancel();
    EXPECT_EQ(stream.next(), std::nullopt);
    EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
}

TEST_F(PreviewLLMClientTest, DroppingTheStreamWakesThePause) {
    // A pause far longer than the test: the producer can only end by being woken.
    const PreviewLLMClient client(96, 3'600'000'000'000);
    {
        auto stream = client.stream(kWritingPrompt);
        ASSERT_TRUE(stream.next());
        // One piece has arrived and more remain, so the producer is still registered, with the
        // one-hour pause ahead of it or under way. Leaving the scope destroys the stream, which is
        // what has to wake it.
        EXPECT_EQ(ProducerRegistry::shared().activeCount(), 1u);
    }
    EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
}

class FakeCompletion {
public:
    enum class Behaviour { answer, fail, cancelled, waitForStop };

    explicit FakeCompletion(Behaviour behaviour) : behaviour_(behaviour) {}

    LLMResponse operator()(std::stop_token stop) const {
        switch (behaviour_) {
        case Behaviour::answer:
            return LLMResponse{"whole answer"};
        case Behaviour::fail:
            throw Error("The server returned HTTP 500.");
        case Behaviour::cancelled:
            throw CancellationError();
        case Behaviour::waitForStop:
            // A stop request ends this sleep with a CancellationError, so the empty response below
            // is reached only if the full hour passes.
            interruptibleSleep(1h, stop);
            break;
        }
        return {};
    }

private:
    Behaviour behaviour_;
};

TEST_F(PreviewLLMClientTest, StreamFromCompletion) {
    auto answered = drain(streamFromCompletion(FakeCompletion(FakeCompletion::Behaviour::answer)));
    EXPECT_EQ(answered.items, std::vector<std::string>{"whole answer"});
    EXPECT_FALSE(answered.error);

    auto failed = drain(streamFromCompletion(FakeCompletion(FakeCompletion::Behaviour::fail)));
    EXPECT_TRUE(failed.items.empty());
    EXPECT_EQ(failed.error, "The server returned HTTP 500.");

    // Cancellation ends the stream quietly, unlike the failure above, whose message reaches the
    // reader.
    auto cancelled = drain(streamFromCompletion(FakeCompletion(FakeCompletion::Behaviour::cancelled)));
    EXPECT_TRUE(cancelled.items.empty());
    EXPECT_FALSE(cancelled.error);

    // A finished stream's producer leaves the registry just after ending the stream.
    ASSERT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
    {
        auto waiting = streamFromCompletion(FakeCompletion(FakeCompletion::Behaviour::waitForStop));
        EXPECT_EQ(ProducerRegistry::shared().activeCount(), 1u);
    }
    EXPECT_TRUE(ProducerRegistry::shared().waitUntilIdle(5s));
}

}  // namespace
}  // namespace mirvel
