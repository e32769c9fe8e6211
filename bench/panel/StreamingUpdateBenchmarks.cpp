// The cost of one streamed update of the assist panel: the fields read out of all the text
// received so far, the content planned, and the panel's widgets updated in place. Answers of
// 1, 8 and 32 KB arrive in 16-byte chunks, as a model streams them; each figure is the mean over
// every update of the whole answer, so growth with the answer's size shows beside it.
//
// Side by side, per update: the reads alone (each update's reads go on from where the last
// update's stopped), the reads and the plan, and the whole update, once without and once with
// the event loop's turn that lays out and repaints what changed. The panel model's own
// comparison of the new progress with the old one, which decides whether the views hear of it
// at all, is measured as well.

#include "WritingAnswerSample.h"
#include "panel/views/AssistPanelView.h"
#include "panel/views/StreamingAnswerReader.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace mirvel {
namespace {

constexpr std::size_t chunkSize = 16;

// The progress of every update of the answer, chunk by chunk, sharing one buffer as the
// engine's events do.
std::vector<AssistanceStreamProgress> streamedUpdates(std::size_t bytes) {
    const std::string answer = benchSamples::writingAnswer(bytes);
    ResponseTextBuilder builder;
    std::vector<AssistanceStreamProgress> updates;
    for (std::size_t offset = 0; offset < answer.size(); offset += chunkSize) {
        builder.append(std::string_view(answer).substr(offset, chunkSize));
        updates.push_back({benchSamples::writingRequest(), builder.snapshot(), false});
    }
    return updates;
}

AssistPanelContentInputs inputsFor(const AssistanceStreamProgress& progress) {
    return {.state = AssistPanelViewState::streaming(progress),
            .hasLiveCapturedContext = true,
            .canReplaceSelection = true,
            .shortcutDisplayName = "Double-tap Alt",
            .selectedProvider = LLMProviderKind::openAI};
}

void reportPerUpdate(benchmark::State& state, std::size_t updates, std::size_t bytes) {
    state.counters["updates"] = static_cast<double>(updates);
    state.counters["answer_bytes"] = static_cast<double>(bytes);
    state.counters["per_update"] = benchmark::Counter(static_cast<double>(state.iterations() * updates),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadsOnly(benchmark::State& state) {
    const auto updates = streamedUpdates(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        StreamingAnswerReader reader;
        for (const auto& progress : updates) {
            reader.read(progress.responseText.view());
            benchmark::DoNotOptimize(reader.primaryText(InteractionMode::writing));
            benchmark::DoNotOptimize(reader.supportingText(InteractionMode::writing));
            benchmark::DoNotOptimize(reader.stringArrayValue("alternatives"));
            benchmark::DoNotOptimize(reader.candidateCardValue("learningInsight"));
        }
    }
    reportPerUpdate(state, updates.size(), updates.back().responseText.size());
}

void BM_ReadsAndPlan(benchmark::State& state) {
    const auto updates = streamedUpdates(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        StreamingAnswerReader reader;
        for (const auto& progress : updates) {
            benchmark::DoNotOptimize(AssistPanelContentPlan::make(inputsFor(progress), reader));
        }
    }
    reportPerUpdate(state, updates.size(), updates.back().responseText.size());
}

void streamIntoPanel(benchmark::State& state, bool withEventLoopTurn) {
    const auto updates = streamedUpdates(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        AssistPanelView view(14, {});
        StreamingAnswerReader reader;
        view.resize(460, 900);
        view.show();
        QApplication::processEvents();
        state.ResumeTiming();
        for (const auto& progress : updates) {
            view.apply(AssistPanelContentPlan::make(inputsFor(progress), reader));
            if (withEventLoopTurn) QApplication::processEvents();
        }
    }
    reportPerUpdate(state, updates.size(), updates.back().responseText.size());
}

void BM_WholeUpdate(benchmark::State& state) { streamIntoPanel(state, false); }
void BM_WholeUpdateWithLayoutAndPaint(benchmark::State& state) { streamIntoPanel(state, true); }

// What the panel model compares at every event before it tells the views.
void BM_ModelComparesTheNewProgress(benchmark::State& state) {
    const auto updates = streamedUpdates(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (std::size_t index = 1; index < updates.size(); ++index) {
            benchmark::DoNotOptimize(AssistPanelViewState::streaming(updates[index]) ==
                                     AssistPanelViewState::streaming(updates[index - 1]));
        }
    }
    reportPerUpdate(state, updates.size() - 1, updates.back().responseText.size());
}

void answerSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1 << 10)->Arg(8 << 10)->Arg(32 << 10)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadsOnly)->Apply(answerSizes);
BENCHMARK(BM_ReadsAndPlan)->Apply(answerSizes);
BENCHMARK(BM_WholeUpdate)->Apply(answerSizes);
BENCHMARK(BM_WholeUpdateWithLayoutAndPaint)->Apply(answerSizes);
BENCHMARK(BM_ModelComparesTheNewProgress)->Apply(answerSizes);

}  // namespace
}  // namespace mirvel
