/*
 * Measures how fast a streamed chat answer is taken apart, at three depths: the full event reader,
 * the line splitter alone, and a plain memchr loop as the floor to compare with. Each runs over
 * the same two bodies, one of many short events and one with a single huge line. The body is built
 * and cut into network-sized pieces before the timed loop, so only the parsing is timed. Every
 * iteration starts with a fresh reader, splitter or buffer, and throughput is reported from the
 * body's size.
 */
#include "llm/EventStreamReader.h"
#include "llm/LineSplitter.h"
#include "llm/OpenAICompatibleProtocol.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace mirvel {
namespace {

// The size of a TCP segment's payload on a typical link: how the bytes reach the reader.
constexpr std::size_t pieceSize = 1460;

// Appends whole events until the body reaches 1 MiB, so it ends slightly above that and no event
// is cut short.
std::string smallChunkStream() {
    const std::string event = R"(data: {"id":"c1","object":"chat.completion.chunk","choices":[{"index":0,"delta":{"content":"word "},"finish_reason":null}]})"
                              "\n\n";
    std::string body;
    while (body.size() < (1u << 20)) body += event;
    return body + "data: [DONE]\n\n";
}

// The 8 MiB of content has no newline, so at 1460 bytes a piece the first line stays unfinished
// across more than 5,700 pieces. This shows whether the cost of a line grows faster than its
// length.
std::string oneLargeLine() {
    return R"(data: {"choices":[{"delta":{"content":")" + std::string(8u << 20, 'x') + "\"}}]}\n\ndata: [DONE]\n\n";
}

// The views point into body, which must outlive them. The last piece may be shorter, since substr
// stops at the end.
std::vector<std::string_view> pieces(const std::string& body) {
    std::vector<std::string_view> result;
    for (std::size_t offset = 0; offset < body.size(); offset += pieceSize) {
        result.push_back(std::string_view(body).substr(offset, pieceSize));
    }
    return result;
}

const OpenAICompatibleProtocol& protocol() {
    static const OpenAICompatibleProtocol instance({.endpoint = "http://127.0.0.1/", .model = "m"});
    return instance;
}

void readEvents(benchmark::State& state, const std::string& body) {
    const auto input = pieces(body);
    for (auto _ : state) {
        std::size_t delivered = 0;
        EventStreamReader reader(protocol(), 200, [&](std::string chunk) { delivered += chunk.size(); });
        for (const auto piece : input) {
            if (!reader.feed(piece)) break;
        }
        reader.finish();
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void splitLines(benchmark::State& state, const std::string& body) {
    const auto input = pieces(body);
    for (auto _ : state) {
        std::size_t lines = 0;
        LineSplitter splitter;
        for (const auto piece : input) {
            splitter.feed(piece, [&](std::string_view) {
                ++lines;
                return true;
            });
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

// The plain way: append each piece to a buffer, memchr only the new bytes, cut lines off the
// front.
void memchrBaseline(benchmark::State& state, const std::string& body) {
    const auto input = pieces(body);
    for (auto _ : state) {
        std::size_t lines = 0;
        std::string buffer;
        for (const auto piece : input) {
            // What is left in the buffer is an unfinished line without a newline, so the search
            // can start behind it. With "ab" kept and "c\nd" arriving, it starts at 2, finds the
            // newline at 3, yields "abc" and leaves "d".
            std::size_t scanFrom = buffer.size();
            buffer.append(piece);
            std::size_t lineStart = 0;
            while (const void* found = std::memchr(buffer.data() + scanFrom, '\n', buffer.size() - scanFrom)) {
                const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
                benchmark::DoNotOptimize(std::string_view(buffer).substr(lineStart, end - lineStart));
                ++lines;
                lineStart = scanFrom = end + 1;
            }
            // One erase per piece, after all its lines, moves the remainder only once; without a
            // newline lineStart is 0 and everything stays.
            buffer.erase(0, lineStart);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_EventStreamReader_1MBSmallChunks(benchmark::State& state) { readEvents(state, smallChunkStream()); }
void BM_LineSplitter_1MBSmallChunks(benchmark::State& state) { splitLines(state, smallChunkStream()); }
void BM_MemchrBaseline_1MBSmallChunks(benchmark::State& state) { memchrBaseline(state, smallChunkStream()); }
void BM_EventStreamReader_8MBOneLine(benchmark::State& state) { readEvents(state, oneLargeLine()); }
void BM_LineSplitter_8MBOneLine(benchmark::State& state) { splitLines(state, oneLargeLine()); }
void BM_MemchrBaseline_8MBOneLine(benchmark::State& state) { memchrBaseline(state, oneLargeLine()); }

BENCHMARK(BM_EventStreamReader_1MBSmallChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSplitter_1MBSmallChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrBaseline_1MBSmallChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventStreamReader_8MBOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSplitter_8MBOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrBaseline_8MBOneLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirvel
