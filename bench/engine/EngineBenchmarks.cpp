// Costs of the assistance engine: parsing a model answer, and streaming a long answer through
// the engine's events.

#include "WritingAnswerSample.h"
#include "engine/AssistanceResponseParser.h"
#include "engine/MirvelAssistanceEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace mirvel {
namespace {

// A reading answer of about `bytes` bytes, shaped like a real one.
std::string readingAnswer(std::size_t bytes) {
    const std::string sentence = "It is a common way to postpone a topic until the details are clearer. ";
    std::string usage;
    while (usage.size() + 600 < bytes) usage += sentence;
    return R"({
  "meaning": "It means to revisit the topic later, usually after more information or alignment is available.",
  "usage": ")" + usage + R"(",
  "alternatives": ["come back to this later", "revisit this once the details are clearer"],
  "saveSuggestion": {
    "headlinePhrase": "circle back",
    "explanation": "A common business phrase for returning to a topic later.",
    "usageNote": "Useful in meetings, chats, and emails when a decision is postponed.",
    "toneRegisterNote": "Common in workplace English; can sound buzzwordy if overused.",
    "examples": ["Let's circle back after the client review.", "I'll circle back once I have the updated numbers."]
  }
})";
}

// Reasoning prose of about `bytes` bytes before the answer, the way some models think aloud.
std::string reasoningProse(std::size_t bytes, std::string_view opening) {
    const std::string paragraph =
        "The user selected a phrase from a meeting note. It is idiomatic workplace English, so the meaning should "
        "stay short, the usage should name meetings and chat, and the alternatives should be plain paraphrases. "
        "The card should teach the phrase itself, not the sentence around it.\n";
    std::string prose(opening);
    while (prose.size() < bytes) prose += paragraph;
    return prose;
}

void parseAnswer(benchmark::State& state, const std::string& text) {
    const AssistanceResponseParser parser;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.parse(text, InteractionMode::reading, false));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A text that holds no answer: every way of looking for one runs to its end before failing.
void parseUnusableText(benchmark::State& state, const std::string& text, InteractionMode mode) {
    const AssistanceResponseParser parser;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(parser.parse(text, mode, false));
            state.SkipWithError("an answer was found");
        } catch (const AssistanceResponseParserError&) {
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

std::string repeatedUpTo(std::string text, std::string_view part, std::size_t bytes) {
    while (text.size() + part.size() <= bytes) text += part;
    return text;
}

// Sizes in KiB, each 4x the one before, up to the largest answer the clients accept (16 MiB):
// the growth per step shows whether the cost stays linear.
void unusableTextSizes(benchmark::internal::Benchmark* benchmark) {
    for (std::int64_t kib = 24; kib <= 6 * 1024; kib *= 4) benchmark->Arg(kib);
    benchmark->Arg(16 * 1024)->Unit(benchmark::kMillisecond);
}

void BM_ParseTypicalAnswer4KB(benchmark::State& state) { parseAnswer(state, readingAnswer(4 * 1024)); }
BENCHMARK(BM_ParseTypicalAnswer4KB);

// The long answer the panel's benchmarks stream, parsed once it has arrived. Argument: size in
// KiB.
void BM_ParseLongWritingAnswer(benchmark::State& state) {
    const std::string text = benchSamples::writingAnswer(static_cast<std::size_t>(state.range(0)) * 1024,
                                                         benchSamples::typographicSentence);
    const AssistanceResponseParser parser;
    for (auto _ : state) benchmark::DoNotOptimize(parser.parse(text, InteractionMode::writing, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLongWritingAnswer)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ParseAnswerAfterReasoning64KB(benchmark::State& state) {
    parseAnswer(state, "<think>\n" + reasoningProse(60 * 1024, "") + "</think>\n" + readingAnswer(4 * 1024));
}
BENCHMARK(BM_ParseAnswerAfterReasoning64KB);

// The same text with one stray quote at the start of the reasoning: the ordinary walk finds
// nothing, and the answer is only reached by walking again from later braces.
void BM_ParseAnswerAfterReasoning64KBWithStrayQuote(benchmark::State& state) {
    parseAnswer(state,
                "<think>\n" + reasoningProse(60 * 1024, "She wrote \"circle back.\n") + "</think>\n" +
                    readingAnswer(4 * 1024));
}
BENCHMARK(BM_ParseAnswerAfterReasoning64KBWithStrayQuote);

// Reasoning full of braces that never close, after a stray quote: every brace is a place to
// walk afresh from, and each such walk would run to the end of the text on its own.
void BM_ParseAnswerAfterBraceHeavyReasoning64KBWithStrayQuote(benchmark::State& state) {
    std::string prose = "She wrote \"circle back.\n";
    while (prose.size() < 60 * 1024) prose += "call(options, { pending; ";
    parseAnswer(state, prose + "\n" + readingAnswer(4 * 1024));
}
BENCHMARK(BM_ParseAnswerAfterBraceHeavyReasoning64KBWithStrayQuote);

// Escaped JSON with no quote to end the string that the first brace opens: each later brace
// starts a string of its own that runs to the end. Argument: size in KiB.
void BM_ParseEscapedObjectsWithoutQuotes(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1024;
    parseUnusableText(state, repeatedUpTo("{\"", R"({\"id\":1},)", bytes), InteractionMode::reading);
}
BENCHMARK(BM_ParseEscapedObjectsWithoutQuotes)->Apply(unusableTextSizes);

// One object nested as deep as the size allows, in writing mode: every level is an object of
// its own that might have been the answer. Argument: size in KiB.
void BM_ParseNestedObjectsWriting(benchmark::State& state) {
    const auto levels = static_cast<std::size_t>(state.range(0)) * 1024 / 6;
    std::string text;
    for (std::size_t level = 0; level < levels; ++level) text += R"({"a":)";
    text += '1';
    text.append(levels, '}');
    parseUnusableText(state, text, InteractionMode::writing);
}
BENCHMARK(BM_ParseNestedObjectsWriting)->Apply(unusableTextSizes);

// Yields pre-cut chunks as fast as the consumer can take them, so the engine's own cost shows.
class ChunkedClient final : public LLMClient {
public:
    explicit ChunkedClient(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}

    LLMResponse complete(const AssistancePrompt&, std::stop_token) const override { return {}; }

    AsyncStream<std::string> stream(const AssistancePrompt&) const override {
        return AsyncStream<std::string>::launch([chunks = chunks_](StreamProducer<std::string>& producer) {
            for (const auto& chunk : chunks) producer.yield(chunk);
        });
    }

private:
    std::vector<std::string> chunks_;
};

std::vector<std::string> cut(const std::string& text, std::size_t count) {
    std::vector<std::string> chunks;
    const std::size_t size = text.size() / count;
    for (std::size_t i = 0; i < count; ++i) {
        chunks.push_back(text.substr(i * size, i + 1 == count ? std::string::npos : size));
    }
    return chunks;
}

// Arguments: number of chunks, bytes per chunk. Reported per chunk.
void BM_EngineStreamPerChunk(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto chunkBytes = static_cast<std::size_t>(state.range(1));
    const auto chunks = cut(readingAnswer(count * chunkBytes), count);
    const MirvelAssistanceEngine engine(ContextRouter(), AssistancePromptFactory(), AssistanceResponseParser(),
                                        [] { return AssistancePromptOptions(); },
                                        std::make_shared<ChunkedClient>(chunks));
    const auto context = SelectionContext::make("Let's circle back once the requirements are aligned.", Text("Safari"),
                                                std::nullopt, SelectionEditability::readOnly, std::nullopt,
                                                LanguageMix::english, std::nullopt, std::nullopt, Instant{});
    for (auto _ : state) {
        auto events = engine.stream(context);
        std::size_t lastSize = 0;
        while (auto event = events.next()) {
            if (const auto* progress = event->progress()) lastSize = progress->responseText.size();
        }
        benchmark::DoNotOptimize(lastSize);
    }
    state.counters["per_chunk"] = benchmark::Counter(static_cast<double>(count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineStreamPerChunk)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {8, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Baseline in the same run: what the hand-off costs when every event carries its own copy of
// the whole text so far, as a plain string would.
void BM_BaselineWholeTextCopiedPerChunk(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto chunkBytes = static_cast<std::size_t>(state.range(1));
    const auto chunks = cut(readingAnswer(count * chunkBytes), count);
    for (auto _ : state) {
        auto events = AsyncStream<std::string>::launch([&chunks](StreamProducer<std::string>& producer) {
            std::string text;
            for (const auto& chunk : chunks) {
                text += chunk;
                producer.yield(text);
            }
        });
        std::size_t lastSize = 0;
        while (auto event = events.next()) lastSize = event->size();
        benchmark::DoNotOptimize(lastSize);
    }
    state.counters["per_chunk"] = benchmark::Counter(static_cast<double>(count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_BaselineWholeTextCopiedPerChunk)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {8, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace mirvel
