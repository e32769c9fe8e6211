// Start-up and idle memory of the real `mirvel` program beside a minimal Qt Widgets program with
// one tray icon, in the same session (run under xvfb-run and dbus-run-session, as scripts/bench.sh
// does): from starting the program to the end of its launch (Mirvel's "Finished application
// launch" line, the baseline's "started"), and the resident memory 3 s after the start.
#include "LiveShellDesktop.h"

#include "../../tests/live/x11/LiveDesktop.h"

#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

namespace mirvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

live::LiveShellDesktop& desktop() {
    static live::LiveShellDesktop session;
    return session;
}

// The resident set of the process in megabytes, from /proc.
double residentMegabytes(qint64 processId) {
    std::ifstream status("/proc/" + std::to_string(processId) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0;
}

// One start of a program: the time to its launch line and its memory once idle.
struct Start {
    double launchMilliseconds = 0;
    double idleMegabytes = 0;
};

Start startBaseline(bool measureMemory) {
    QProcess program;
    program.setProcessEnvironment(desktop().environment());
    const auto started = Clock::now();
    program.start(QStringLiteral(MIRVEL_MINIMAL_TRAY_PROGRAM), {});
    QByteArray output;
    testing::runEventsUntil([&] {
        output += program.readAllStandardOutput();
        return output.contains("started");
    }, std::chrono::seconds(20));
    Start result{std::chrono::duration<double, std::milli>(Clock::now() - started).count(), 0};
    if (measureMemory) {
        testing::runEventsFor(std::chrono::seconds(3) - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started));
        result.idleMegabytes = residentMegabytes(program.processId());
    }
    program.terminate();
    program.waitForFinished(5000);
    return result;
}

Start startMirvel(bool measureMemory) {
    const auto started = Clock::now();
    live::MirvelProcess mirvel(desktop().environment());
    mirvel.waitForMessage("Finished application launch in ", std::chrono::seconds(20));
    Start result{std::chrono::duration<double, std::milli>(Clock::now() - started).count(), 0};
    if (measureMemory) {
        testing::runEventsFor(std::chrono::seconds(3) - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started));
        result.idleMegabytes = residentMegabytes(mirvel.processId());
    }
    mirvel.signalAndWait(SIGTERM);
    return result;
}

void report(benchmark::State& state, Start (*start)(bool)) {
    if (desktop().unavailableReason()) {
        state.SkipWithError(desktop().unavailableReason()->c_str());
        return;
    }
    // The first start creates the store and the preferences; the figures are of later starts.
    start(false);
    double memory = 0;
    for (auto _ : state) {
        const Start one = start(true);
        state.SetIterationTime(one.launchMilliseconds / 1000.0);
        memory += one.idleMegabytes;
    }
    state.counters["idle_MB"] = benchmark::Counter(memory / static_cast<double>(state.iterations()));
}

void BM_StartupMinimalTrayProgram(benchmark::State& state) { report(state, startBaseline); }
void BM_StartupMirvel(benchmark::State& state) { report(state, startMirvel); }

BENCHMARK(BM_StartupMinimalTrayProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupMirvel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace mirvel::bench
