// From the shortcut to the panel, on the real `mirvel` program, in the same kind of session as
// the start-up benchmark (run under xvfb-run and dbus-run-session, as scripts/bench.sh does):
// - with the preview client, the time from the XTest press that completes the double tap of Alt
//   to the panel's window being mapped, with the parts Mirvel logs: the capture, and the engine's
//   run from the end of the capture until the flow completes; the presentation is the rest of
//   the way to the mapped window. With the preview client and a live selection the panel shows
//   the way to a real model in place of the answer, so no answer text is drawn there;
// - the time to the first answer text on screen, with an OpenAI-compatible server on loopback
//   streaming the preview client's own answer in its pieces and at its pace: the first rewrite
//   is looked for in the panel as assistive technologies read it, so the figure is as fine as one
//   reading of the panel's elements.
#include "LiveShellDesktop.h"

#include "../../tests/live/x11/LiveDesktop.h"
#include "ScriptedServer.h"
#include "engine/PreviewLLMClient.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace mirvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Top-level windows being mapped anywhere on the display (a window manager's frames included).
class MapWatcher {
public:
    MapWatcher() : display_(XOpenDisplay(nullptr)) {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MapWatcher() { XCloseDisplay(display_); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    void drain() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // The moment the next top-level window is mapped, or nothing within the limit.
    std::optional<Clock::time_point> waitForMap(std::chrono::milliseconds limit) {
        std::optional<Clock::time_point> mapped;
        testing::runEventsUntil([&] {
            while (!mapped && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify) mapped = Clock::now();
            }
            return mapped.has_value();
        }, limit);
        return mapped;
    }

private:
    Display* display_;
};

// The milliseconds of the newest log line that starts with the prefix and ends "in N ms...".
std::optional<double> loggedMilliseconds(live::MirvelProcess& mirvel, const std::string& prefix) {
    const std::regex duration(R"( in (\d+) ms)");
    std::optional<double> found;
    for (const auto& line : mirvel.lines()) {
        std::smatch match;
        if (line.message.rfind(prefix, 0) == 0 && std::regex_search(line.message, match, duration)) {
            found = std::stod(match[1].str());
        }
    }
    return found;
}

// The preview client's writing answer, as it would stream it.
std::vector<std::string> previewAnswerPieces() {
    const AssistancePrompt writing{.system = Text(""), .user = Text("effective_mode: writing"), .responseFormatHint = Text("")};
    return PreviewLLMClient::chunks(PreviewLLMClient::cannedAnswer(writing), PreviewLLMClient::kDefaultChunkCharacterCount);
}

// Mirvel with the helper editor in front, made once for all repetitions of a benchmark; with a
// server, the provider is configured to it before Mirvel starts.
struct ShortcutSession {
    live::LiveShellDesktop desktop;
    std::unique_ptr<testing::ScriptedServer> server;
    std::optional<live::MirvelProcess> mirvel;
    std::optional<live::LiveEditor> editor;
    std::optional<std::string> unavailableReason;

    explicit ShortcutSession(bool answersFromServer) {
        unavailableReason = desktop.unavailableReason();
        if (unavailableReason) return;
        if (answersFromServer) {
            server = std::make_unique<testing::ScriptedServer>();
            server->onPost("/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
                response.set_chunked_content_provider("text/event-stream", [](std::size_t, httplib::DataSink& sink) {
                    // Each piece followed by the preview client's pause.
                    for (const auto& event : live::chatCompletionEvents(previewAnswerPieces())) {
                        sink.write(event.data(), event.size());
                        std::this_thread::sleep_for(std::chrono::nanoseconds(PreviewLLMClient::kDefaultDelayNanoseconds));
                    }
                    sink.done();
                    return true;
                });
            });
            desktop.configureCompatibleProvider(server->url("/v1"), "loopback-model", "sk-loopback-bench");
        }
        mirvel.emplace(desktop.environment());
        mirvel->waitForMessage("Finished application launch in ");
        testing::runEventsUntil([&] { return live::visibleWindowsTitled(mirvel->processId(), "Library") == 1; });
        editor.emplace(desktop.environment(), QStringLiteral("pls help me fix this msg so it sound more natural"), true);
        if (!editor->isReady()) unavailableReason = "the editor did not come up";
        else settle();
    }
    ~ShortcutSession() {
        if (mirvel) mirvel->signalAndWait(SIGTERM);
    }
    ShortcutSession(const ShortcutSession&) = delete;
    ShortcutSession& operator=(const ShortcutSession&) = delete;

    // The editor in front with its text selected, and the window manager settled.
    void settle() {
        testing::runEventsUntil([&] { return live::activeWindowProcessId() == editor->processId(); });
        testing::runEventsFor(std::chrono::milliseconds(500));
    }

    // After one press: the panel closed, the editor in front with its text selected again.
    void reset() {
        live::clickAccessibleElement(mirvel->processId(), "Close panel");
        editor->selectAll();
        settle();
    }
};

// One press of the shortcut: the times from the press to the panel's window being mapped and,
// when a text is given, to that text being shown in the panel; with Mirvel's logged parts.
struct Press {
    double toMapped = 0;
    std::optional<double> toText;
    double capture = 0;
    double flow = 0;
};

std::optional<Press> pressShortcut(ShortcutSession& session, MapWatcher& maps, const std::optional<std::string>& text) {
    live::MirvelProcess& mirvel = *session.mirvel;
    testing::FakeInput input;
    maps.drain();
    const std::size_t completedBefore = mirvel.count("Shortcut flow completed in ");
    input.tap({"Alt_L"});
    const auto pressed = Clock::now();
    input.tap({"Alt_L"});
    const auto mapped = maps.waitForMap(std::chrono::seconds(10));
    if (!mapped) return std::nullopt;
    Press press{.toMapped = millisecondsBetween(pressed, *mapped)};
    if (text) {
        if (!live::waitForAccessibleText(mirvel.processId(), *text, "Mirvel", std::chrono::seconds(10))) return std::nullopt;
        press.toText = millisecondsBetween(pressed, Clock::now());
    }
    if (!testing::runEventsUntil([&] { return mirvel.count("Shortcut flow completed in ") > completedBefore; },
                                 std::chrono::seconds(10))) {
        return std::nullopt;
    }
    press.capture = loggedMilliseconds(mirvel, "Selection capture finished").value_or(0);
    press.flow = loggedMilliseconds(mirvel, "Shortcut flow completed").value_or(0);
    return press;
}

void BM_ShortcutToPanelMapped(benchmark::State& state) {
    static ShortcutSession session(false);
    if (session.unavailableReason) {
        state.SkipWithError(session.unavailableReason->c_str());
        return;
    }
    MapWatcher maps;
    for (auto _ : state) {
        const auto press = pressShortcut(session, maps, std::nullopt);
        if (!press) {
            state.SkipWithError("the panel did not come up");
            break;
        }
        state.SetIterationTime(press->toMapped / 1000.0);
        state.counters["capture_ms"] = press->capture;
        state.counters["presentation_ms"] = press->toMapped - press->capture;
        state.counters["engine_ms"] = press->flow - press->capture;
        session.reset();
    }
}

void BM_ShortcutToFirstAnswerText(benchmark::State& state) {
    static ShortcutSession session(true);
    if (session.unavailableReason) {
        state.SkipWithError(session.unavailableReason->c_str());
        return;
    }
    const std::string firstRewrite = "Could you help me polish this message so it sounds more natural?";
    MapWatcher maps;
    for (auto _ : state) {
        const auto press = pressShortcut(session, maps, firstRewrite);
        if (!press) {
            state.SkipWithError("the answer did not come up");
            break;
        }
        state.SetIterationTime(*press->toText / 1000.0);
        state.counters["capture_ms"] = press->capture;
        state.counters["presentation_ms"] = press->toMapped - press->capture;
        state.counters["engine_ms"] = *press->toText - press->toMapped;
        session.reset();
    }
}

BENCHMARK(BM_ShortcutToPanelMapped)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_ShortcutToFirstAnswerText)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mirvel::bench
