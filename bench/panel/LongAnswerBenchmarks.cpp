// A long answer streamed through the real assist panel: the engine on its worker, the panel
// model on the main thread and the panel's views, shown on Qt's offscreen platform. The model's
// answer arrives in 16-byte chunks as fast as the engine can take them, so the main thread is
// offered far more updates than it can draw.
//
// Figures per answer size:
//   longest_turn_ms  the longest the main thread went without coming back to its event loop,
//                    from a probe that the loop runs at every turn (the panel stays responsive
//                    while it is small), up to the answer settled;
//   on_screen_ms     from the model's last chunk to the finished answer laid out and painted as
//                    far as the panel shows it;
//   settled_ms       from the model's last chunk to all of the answer laid out, the texts out of
//                    view included;
//   Time             the whole answer, from the request to the finished answer painted.
// Beside it, the baseline: the same answer through the engine alone, read on a thread of its
// own, with done_ms from the model's last chunk to the engine's finished answer. The engine
// sends one update per chunk, so it works through the chunks that queued up meanwhile before
// it finishes; on_screen_ms less done_ms is the panel's own share.
// Each figure is the worst of its runs. A run that has not finished after two minutes stops
// and reports how far it came.

#include "WritingAnswerSample.h"
#include "engine/MirvelAssistanceEngine.h"
#include "kit/OnePerTurnQueue.h"
#include "panel/model/AssistPanelModel.h"
#include "panel/views/AssistPanelRootView.h"
#include "platform/InMemoryCredentialStore.h"
#include "platform/InMemoryPreferencesStore.h"
#include "platform/simulated/RecordingLog.h"
#include "runtime/MainTask.h"
#include "runtime/QtScheduler.h"
#include "settings/MirvelSettingsStore.h"
#include "store/InMemoryScenarioCardRepository.h"
#include "store/NoopSyncCoordinator.h"
#include "store/SystemClock.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace mirvel {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t chunkSize = 16;
constexpr auto runLimit = 120s;

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Yields the answer's chunks without pause and notes when the last one went out.
class ChunkedClient final : public LLMClient {
public:
    ChunkedClient(std::string answer, std::shared_ptr<std::atomic<Clock::rep>> lastChunkAt)
        : answer_(std::move(answer)), lastChunkAt_(std::move(lastChunkAt)) {}

    LLMResponse complete(const AssistancePrompt&, std::stop_token) const override { return {}; }

    AsyncStream<std::string> stream(const AssistancePrompt&) const override {
        return AsyncStream<std::string>::launch([answer = answer_, lastChunkAt = lastChunkAt_](
                                                    StreamProducer<std::string>& producer) {
            for (std::size_t offset = 0; offset < answer.size(); offset += chunkSize) {
                producer.yield(answer.substr(offset, chunkSize));
            }
            lastChunkAt->store(Clock::now().time_since_epoch().count());
        });
    }

private:
    std::string answer_;
    std::shared_ptr<std::atomic<Clock::rep>> lastChunkAt_;
};

// Captures nothing: the benchmark hands the model its selection directly.
class NoCaptureService final : public ContextCaptureService {
public:
    CaptureReadiness captureReadiness() const override { return CaptureReadiness::ready; }
    CapturePermissionRequest requestCapturePermissions() const override { return {}; }
    QCoro::Task<SelectionContext> captureSelection(std::optional<RunningApplication>, CancellationFlag) const override {
        co_return benchSamples::writingSelection();
    }
    QCoro::Task<void> replaceSelection(std::string, std::optional<RunningApplication>,
                                       std::optional<SelectionContext>) const override {
        co_return;
    }
};

struct RunFigures {
    bool finished = false;
    double longestTurnMs = 0;
    double onScreenMs = 0;
    double settledMs = 0;
    Clock::duration total{};
};

MirvelAssistanceEngine chunkedEngine(const std::string& answer, std::shared_ptr<std::atomic<Clock::rep>> lastChunkAt) {
    return MirvelAssistanceEngine(ContextRouter(), AssistancePromptFactory(), AssistanceResponseParser(),
                                  [] { return AssistancePromptOptions(); },
                                  std::make_shared<ChunkedClient>(answer, std::move(lastChunkAt)));
}

Clock::duration sinceLastChunk(const std::atomic<Clock::rep>& lastChunkAt) {
    return Clock::now() - Clock::time_point(Clock::duration(lastChunkAt.load()));
}

RunFigures streamOnce(const std::string& answer) {
    RecordingLog log;
    auto lastChunkAt = std::make_shared<std::atomic<Clock::rep>>(0);
    const MirvelAssistanceEngine engine = chunkedEngine(answer, lastChunkAt);
    AssistPanelModel model(engine, std::make_shared<InMemoryScenarioCardRepository>(std::vector<ScenarioCard>{},
                                                                                    std::map<Uuid, ReviewState>{}),
                           std::make_shared<NoopSyncCoordinator>(), std::make_shared<NoCaptureService>(),
                           std::make_shared<SystemClock>(), log);
    MirvelSettingsStore settings(std::make_shared<InMemoryPreferencesStore>(), std::make_shared<InMemoryCredentialStore>(),
                                 {}, false, log);
    settings.updateLLM([](MirvelLLMSettings& llm) { llm.selectedProvider = LLMProviderKind::openAI; });
    QtScheduler scheduler;
    AssistPanelRootView root(model, settings, false, {}, scheduler);
    root.resize(460, 900);
    root.show();
    QApplication::processEvents();

    RunFigures figures;
    // Connected after the root view, so the panel has taken the finished answer when this runs.
    // Widgets added to a layout are shown by a posted call, so everything posted goes first: the
    // answer counts as on screen once all of it is shown, laid out and painted.
    QObject::connect(&model, &AssistPanelModel::stateChanged, &root, [&] {
        if (model.state().kind() != AssistPanelViewState::Kind::loaded || figures.finished) return;
        QApplication::sendPostedEvents();
        root.repaint();
        figures.onScreenMs = milliseconds(sinceLastChunk(*lastChunkAt));
        figures.finished = true;
    });

    Clock::time_point lastTurn = Clock::now();
    Clock::duration longestTurn{};
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longestTurn = std::max(longestTurn, now - lastTurn);
        lastTurn = now;
    });
    probe.start();

    const auto start = Clock::now();
    const auto generation = model.beginShortcutFlow();
    const auto run = MainTask::start([&](CancellationFlag flag) -> QCoro::Task<void> {
        co_await model.runAssistance(benchSamples::writingSelection(), RunningApplication{.processIdentifier = 1},
                                     generation, flag);
    });
    while (!figures.finished && Clock::now() - start < runLimit) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.total = Clock::now() - start;
    // The texts out of view are laid out in the turns that follow; those turns count too.
    while (figures.finished && !OnePerTurnQueue::shared().isEmpty()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::sendPostedEvents();
    figures.settledMs = milliseconds(sinceLastChunk(*lastChunkAt));
    probe.stop();
    figures.longestTurnMs = milliseconds(longestTurn);
    // Ends the run when it did not finish, so that its stream stops.
    model.beginShortcutFlow();
    while (!run.isFinished()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ProducerRegistry::shared().waitUntilIdle(10s);
    return figures;
}

// Argument: the answer's size in KiB.
void BM_LongAnswerStreamedIntoThePanel(benchmark::State& state) {
    const std::string answer = benchSamples::writingAnswer(static_cast<std::size_t>(state.range(0)) * 1024,
                                                           benchSamples::typographicSentence);
    // A first answer loads the fonts and styles the panel's widgets once for the process.
    streamOnce(benchSamples::writingAnswer(4 * 1024, benchSamples::typographicSentence));
    double longestTurnMs = 0;
    double onScreenMs = 0;
    double settledMs = 0;
    for (auto _ : state) {
        const RunFigures figures = streamOnce(answer);
        state.SetIterationTime(std::chrono::duration<double>(figures.total).count());
        longestTurnMs = std::max(longestTurnMs, figures.longestTurnMs);
        onScreenMs = std::max(onScreenMs, figures.onScreenMs);
        settledMs = std::max(settledMs, figures.settledMs);
        if (!figures.finished) {
            state.SkipWithError("the finished answer was not on screen after two minutes");
            break;
        }
    }
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
    state.counters["longest_turn_ms"] = longestTurnMs;
    state.counters["on_screen_ms"] = onScreenMs;
    state.counters["settled_ms"] = settledMs;
}
BENCHMARK(BM_LongAnswerStreamedIntoThePanel)
    ->Arg(64)
    ->Arg(1024)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Argument: the answer's size in KiB.
void BM_BaselineLongAnswerThroughTheEngineAlone(benchmark::State& state) {
    const std::string answer = benchSamples::writingAnswer(static_cast<std::size_t>(state.range(0)) * 1024,
                                                           benchSamples::typographicSentence);
    double doneMs = 0;
    for (auto _ : state) {
        auto lastChunkAt = std::make_shared<std::atomic<Clock::rep>>(0);
        auto events = chunkedEngine(answer, lastChunkAt).stream(benchSamples::writingSelection());
        while (auto event = events.next()) {
            if (event->outcome()) doneMs = std::max(doneMs, milliseconds(sinceLastChunk(*lastChunkAt)));
        }
    }
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
    state.counters["done_ms"] = doneMs;
}
BENCHMARK(BM_BaselineLongAnswerThroughTheEngineAlone)
    ->Arg(64)
    ->Arg(1024)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace mirvel
