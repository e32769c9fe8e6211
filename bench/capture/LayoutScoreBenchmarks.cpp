// The layout score runs on the main thread over text copied from other applications: its cost
// on ordinary lists and on a text of many empty lines, which once took quadratic time.

#include "capture/ClipboardSelectionTextReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace mirvel {
namespace {

void layoutScoreOfAList(benchmark::State& state) {
    std::string text;
    for (int item = 1; text.size() < static_cast<std::size_t>(state.range(0)); ++item)
        text += std::to_string(item) + ". an item of a numbered list, with a few words\n  - and a bullet under it\n";
    for (auto _ : state) benchmark::DoNotOptimize(ClipboardSelectionTextReader::layoutScore(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(layoutScoreOfAList)->Arg(4 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

void layoutScoreOfEmptyLines(benchmark::State& state) {
    std::string text(static_cast<std::size_t>(state.range(0)) + 2, '\n');
    text.front() = 'a';
    text.back() = 'b';
    for (auto _ : state) benchmark::DoNotOptimize(ClipboardSelectionTextReader::layoutScore(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(layoutScoreOfEmptyLines)->Arg(4'000)->Arg(40'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirvel
