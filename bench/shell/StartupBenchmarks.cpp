// Start-up and idle memory of the real `mirvel` program beside the tray programs users already
// run (CopyQ and Flameshot, as Debian packages them; scripts/bench.sh installs them) and a minimal
// Qt Widgets program with one tray icon, side by side in one session: run under xvfb-run and
// dbus-run-session, as scripts/bench.sh does, with a window manager and a system tray of the
// benchmark's own, and temporary XDG folders for every program.
//
// The finish line is the same for all: the program's icon docked in the tray, timed by the tray
// from the moment the program was started. Five seconds later come the CPU time the program has
// used so far and its resident, proportional and private memory (the last, unlike the proportional
// share, does not depend on which other programs map the same libraries: here the benchmark itself
// maps Qt 6, which Mirvel and the minimal program share with it, and CopyQ and Flameshot do not). A
// program is all of its processes: CopyQ keeps a second process of its own that watches the
// clipboard for as long as it runs. Its resident memory is the physical pages that any of them
// holds, each counted once; the started process's own resident and proportional memory are given
// beside it. The programs start in turn, round after round, so that a busy moment of a shared
// machine falls on all of them alike; each figure is the median of the rounds, beside the machine's
// load while they ran. The first start of each program, which creates its stores and settings, is
// not counted. Mirvel starts as for a returning user: without onboarding, its launch opens the
// Library window.
//
// Beside them, a start of Mirvel that replaces the running copy, as every start of an AppImage
// does: the running copy's executable is then another file (a new mount) with the same contents,
// here a copy of the executable in a folder of its own. Timed from the start to the new copy's
// shortcut armed, which waits for the copy it replaced to leave, with the launch's own time on the
// main thread as the new copy logs it.
#include "LiveShellDesktop.h"

#include "../../tests/live/x11/LiveDesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace mirvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int rounds = 5;
constexpr auto idleTime = std::chrono::seconds(5);
constexpr auto dockLimit = std::chrono::seconds(20);

live::LiveShellDesktop& desktop() {
    static live::LiveShellDesktop session;
    return session;
}

// The value after the field's name in a /proc file of "Name: value kB" lines, in megabytes.
double procMegabytes(const std::string& path, const std::string& field) {
    std::ifstream file(path);
    std::string name;
    while (file >> name) {
        if (name == field) {
            double kilobytes = 0;
            file >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0;
}

// The fields of /proc/<process>/stat from the state on (field 3), as numbers; the command's name
// before them may hold spaces.
std::vector<double> statFields(pid_t processId) {
    std::ifstream file("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    std::getline(file, line);
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return {};
    std::istringstream fields(line.substr(nameEnd + 2));
    std::vector<double> values;
    std::string value;
    while (fields >> value && values.size() < 15) values.push_back(std::atof(value.c_str()));
    return values;
}

// The CPU time the process and its reaped children have used, in milliseconds.
double cpuMilliseconds(pid_t processId) {
    const std::vector<double> values = statFields(processId);
    if (values.size() < 15) return 0;
    // utime, stime, cutime and cstime are fields 14 to 17.
    const double ticks = values[11] + values[12] + values[13] + values[14];
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The started process and every process it started in turn that still runs.
std::vector<pid_t> programProcesses(pid_t started) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t processId = std::stoi(name);
        const std::vector<double> values = statFields(processId);
        // The parent is field 4.
        if (values.size() > 1) children.emplace(static_cast<pid_t>(values[1]), processId);
    }
    std::vector<pid_t> processes{started};
    for (std::size_t next = 0; next < processes.size(); ++next) {
        const auto [first, last] = children.equal_range(processes[next]);
        for (auto child = first; child != last; ++child) processes.push_back(child->second);
    }
    return processes;
}

// The physical pages resident in any of the processes, each counted once, in megabytes; nothing
// when the system shows page frames only to a privileged reader and this one is not.
std::optional<double> distinctResidentMegabytes(const std::vector<pid_t>& processes) {
    constexpr std::uint64_t present = std::uint64_t{1} << 63;
    constexpr std::uint64_t frameMask = (std::uint64_t{1} << 55) - 1;
    constexpr std::size_t pagesPerRead = 1 << 16;
    const auto pageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    std::unordered_set<std::uint64_t> frames;
    std::vector<std::uint64_t> entries(pagesPerRead);
    for (const pid_t processId : processes) {
        const std::string proc = "/proc/" + std::to_string(processId);
        const int pagemap = ::open((proc + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
        if (pagemap < 0) continue;
        std::ifstream maps(proc + "/maps");
        std::string line;
        while (std::getline(maps, line)) {
            const auto dash = line.find('-');
            std::uint64_t page = std::stoull(line.substr(0, dash), nullptr, 16) / pageSize;
            const std::uint64_t end = std::stoull(line.substr(dash + 1), nullptr, 16) / pageSize;
            while (page < end) {
                const std::size_t count = std::min<std::uint64_t>(end - page, pagesPerRead);
                const ssize_t read = ::pread(pagemap, entries.data(), count * sizeof(std::uint64_t),
                                             static_cast<off_t>(page * sizeof(std::uint64_t)));
                if (read <= 0) break;
                for (std::size_t index = 0; index < static_cast<std::size_t>(read) / sizeof(std::uint64_t); ++index) {
                    if ((entries[index] & present) == 0) continue;
                    const std::uint64_t frame = entries[index] & frameMask;
                    if (frame == 0) {
                        ::close(pagemap);
                        return std::nullopt;
                    }
                    frames.insert(frame);
                }
                page += count;
            }
        }
        ::close(pagemap);
    }
    return static_cast<double>(frames.size() * pageSize) / (1024.0 * 1024.0);
}

double loadAverage() {
    std::ifstream file("/proc/loadavg");
    double oneMinute = 0;
    file >> oneMinute;
    return oneMinute;
}

// The system tray helper of the live tests, telling which process docked an icon and when.
class DockingTray {
public:
    DockingTray() {
        process_.start(QStringLiteral(MIRVEL_FAKE_SYSTEM_TRAY), {QStringLiteral("--times")});
        ready_ = testing::runEventsUntil([&] {
            read();
            return managing_;
        }, std::chrono::seconds(10));
    }
    ~DockingTray() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    DockingTray(const DockingTray&) = delete;
    DockingTray& operator=(const DockingTray&) = delete;

    bool isReady() const { return ready_; }

    // When the process's icon docked, once it has; an icon that does not name its process counts
    // for whichever program runs.
    std::optional<Clock::time_point> waitForDock(qint64 processId, Clock::time_point startedAt) {
        std::optional<Clock::time_point> docked;
        testing::runEventsUntil([&] {
            read();
            for (const auto& [owner, at] : docks_) {
                if ((owner == processId || owner == 0) && at >= startedAt) docked = at;
            }
            return docked.has_value();
        }, dockLimit);
        docks_.clear();
        return docked;
    }

private:
    void read() {
        pending_ += process_.readAllStandardOutput();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QList<QByteArray> words = pending_.left(end).split(' ');
            pending_.remove(0, end + 1);
            if (words.value(0) == "managing") managing_ = true;
            if (words.value(0) == "docked" && words.size() == 3) {
                docks_.emplace_back(words[1].toLongLong(), Clock::time_point(std::chrono::nanoseconds(words[2].toLongLong())));
            }
        }
    }

    QProcess process_;
    QByteArray pending_;
    bool managing_ = false;
    bool ready_ = false;
    std::vector<std::pair<qint64, Clock::time_point>> docks_;
};

struct Program {
    std::string name;
    QString executable;
    QStringList arguments;
};

struct Sample {
    double toTrayMilliseconds = 0;
    double cpuMilliseconds = 0;
    double residentMegabytes = 0;
    double proportionalMegabytes = 0;
    double privateMegabytes = 0;
    double startedResidentMegabytes = 0;
    double startedProportionalMegabytes = 0;
    double processes = 0;
    double load = 0;
};

// The figures of a program that has been running for a while, summed over its processes. Where
// page frames are hidden from this reader, the resident memory of its processes is summed, which
// counts the pages they share once for each.
Sample idleProgram(pid_t started) {
    const std::vector<pid_t> processes = programProcesses(started);
    const std::string startedProc = "/proc/" + std::to_string(started);
    Sample sample{
        .startedResidentMegabytes = procMegabytes(startedProc + "/status", "VmRSS:"),
        .startedProportionalMegabytes = procMegabytes(startedProc + "/smaps_rollup", "Pss:"),
        .processes = static_cast<double>(processes.size()),
    };
    const std::optional<double> distinctResident = distinctResidentMegabytes(processes);
    for (const pid_t processId : processes) {
        const std::string proc = "/proc/" + std::to_string(processId);
        const std::string rollup = proc + "/smaps_rollup";
        if (!distinctResident) sample.residentMegabytes += procMegabytes(proc + "/status", "VmRSS:");
        sample.cpuMilliseconds += cpuMilliseconds(processId);
        sample.proportionalMegabytes += procMegabytes(rollup, "Pss:");
        sample.privateMegabytes += procMegabytes(rollup, "Private_Clean:") + procMegabytes(rollup, "Private_Dirty:");
    }
    if (distinctResident) sample.residentMegabytes = *distinctResident;
    return sample;
}

struct Outcome {
    std::map<std::string, std::vector<Sample>> samples;
    std::optional<std::string> failure;
};

// One start of the program, measured up to its idle memory, then ended; nothing when its icon
// never docked.
std::optional<Sample> startOnce(const Program& program, DockingTray& tray) {
    QProcess process;
    process.setProcessEnvironment(desktop().environment());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const double load = loadAverage();
    const auto started = Clock::now();
    process.start(program.executable, program.arguments);
    if (!process.waitForStarted(10'000)) return std::nullopt;
    const auto docked = tray.waitForDock(process.processId(), started);
    std::optional<Sample> sample;
    if (docked) {
        testing::runEventsFor(std::chrono::duration_cast<std::chrono::milliseconds>(*docked + idleTime - Clock::now()));
        sample = idleProgram(static_cast<pid_t>(process.processId()));
        sample->toTrayMilliseconds = std::chrono::duration<double, std::milli>(*docked - started).count();
        sample->load = load;
    }
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return sample;
}

QString installedProgram(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// The update check goes to the network, which a benchmark does not reach.
void keepFlameshotOffline() {
    const QString folder = QDir(desktop().environment().value(QStringLiteral("XDG_CONFIG_HOME"))).filePath(QStringLiteral("flameshot"));
    QDir().mkpath(folder);
    QFile settings(QDir(folder).filePath(QStringLiteral("flameshot.ini")));
    if (settings.open(QIODevice::WriteOnly)) settings.write("[General]\ncheckForUpdates=false\n");
}

Outcome measureSideBySide() {
    Outcome outcome;
    if (desktop().unavailableReason()) {
        outcome.failure = desktop().unavailableReason();
        return outcome;
    }
    const std::vector<Program> programs{
        {"MinimalTrayProgram", QStringLiteral(MIRVEL_MINIMAL_TRAY_PROGRAM), {}},
        {"Mirvel", QStringLiteral(MIRVEL_EXECUTABLE), {}},
        {"CopyQ", installedProgram("copyq"), {}},
        {"Flameshot", installedProgram("flameshot"), {}},
    };
    for (const auto& program : programs) {
        if (program.executable.isEmpty()) {
            outcome.failure = program.name + " is not installed (scripts/bench.sh installs it)";
            return outcome;
        }
    }
    keepFlameshotOffline();
    DockingTray tray;
    if (!tray.isReady()) {
        outcome.failure = "the system tray did not start";
        return outcome;
    }
    for (int round = 0; round <= rounds; ++round) {
        for (const auto& program : programs) {
            const auto sample = startOnce(program, tray);
            if (!sample) {
                outcome.failure = program.name + "'s icon did not dock in the tray";
                return outcome;
            }
            if (round > 0) outcome.samples[program.name].push_back(*sample);
        }
    }
    return outcome;
}

const Outcome& sideBySide() {
    static const Outcome outcome = measureSideBySide();
    return outcome;
}

double median(const std::vector<Sample>& samples, double Sample::*figure) {
    std::vector<double> values;
    for (const auto& sample : samples) values.push_back(sample.*figure);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(benchmark::State& state, const std::string& program) {
    const Outcome& outcome = sideBySide();
    if (outcome.failure) {
        state.SkipWithError(outcome.failure->c_str());
        return;
    }
    const auto& samples = outcome.samples.at(program);
    std::size_t next = 0;
    for (auto _ : state) {
        state.SetIterationTime(samples[next++ % samples.size()].toTrayMilliseconds / 1000.0);
    }
    state.counters["tray_ms"] = median(samples, &Sample::toTrayMilliseconds);
    state.counters["cpu_ms"] = median(samples, &Sample::cpuMilliseconds);
    state.counters["rss_MB"] = median(samples, &Sample::residentMegabytes);
    state.counters["pss_MB"] = median(samples, &Sample::proportionalMegabytes);
    state.counters["private_MB"] = median(samples, &Sample::privateMegabytes);
    state.counters["started_rss_MB"] = median(samples, &Sample::startedResidentMegabytes);
    state.counters["started_pss_MB"] = median(samples, &Sample::startedProportionalMegabytes);
    state.counters["processes"] = median(samples, &Sample::processes);
    state.counters["load"] = median(samples, &Sample::load);
}

// A started `mirvel` and its log, ended when it goes.
class LoggingMirvel {
public:
    explicit LoggingMirvel(const QString& executable) {
        process_.setProcessEnvironment(desktop().environment());
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(executable, {});
    }
    ~LoggingMirvel() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        if (!process_.waitForFinished(10'000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    LoggingMirvel(const LoggingMirvel&) = delete;
    LoggingMirvel& operator=(const LoggingMirvel&) = delete;

    // The rest of the first log message that starts with the prefix, once it has come.
    std::optional<std::string> waitFor(const std::string& prefix) {
        std::optional<std::string> rest;
        testing::runEventsUntil([&] {
            log_ += process_.readAllStandardError();
            const qsizetype at = log_.indexOf(QByteArray::fromStdString(": " + prefix));
            const qsizetype end = at < 0 ? -1 : log_.indexOf('\n', at);
            if (end >= 0) rest = log_.mid(at + 2 + static_cast<qsizetype>(prefix.size()), end - at - 2 - static_cast<qsizetype>(prefix.size())).toStdString();
            return rest.has_value();
        }, dockLimit);
        return rest;
    }
    bool waitForEnd() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(10'000); }

private:
    QProcess process_;
    QByteArray log_;
};

struct ReplacingOutcome {
    std::vector<double> toShortcutMilliseconds;
    std::vector<double> launchMilliseconds;
    std::optional<std::string> failure;
};

ReplacingOutcome measureReplacingARunningCopy() {
    ReplacingOutcome outcome;
    if (desktop().unavailableReason()) {
        outcome.failure = desktop().unavailableReason();
        return outcome;
    }
    const QTemporaryDir mount;
    const QString running = mount.filePath(QStringLiteral("mirvel"));
    if (!QFile::copy(QStringLiteral(MIRVEL_EXECUTABLE), running)) {
        outcome.failure = "the executable could not be copied";
        return outcome;
    }
    const std::string launched = "Finished application launch in ";
    for (int round = 0; round <= rounds; ++round) {
        LoggingMirvel earlier(running);
        if (!earlier.waitFor(launched)) {
            outcome.failure = "the running copy did not launch";
            return outcome;
        }
        const auto started = Clock::now();
        LoggingMirvel replacing(QStringLiteral(MIRVEL_EXECUTABLE));
        const auto launch = replacing.waitFor(launched);
        const bool armed = replacing.waitFor("Registering shortcut handler.").has_value();
        const double toShortcut = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (!launch || !armed || !earlier.waitForEnd()) {
            outcome.failure = "the new copy did not replace the running one";
            return outcome;
        }
        if (round == 0) continue;
        outcome.toShortcutMilliseconds.push_back(toShortcut);
        outcome.launchMilliseconds.push_back(std::atof(launch->c_str()));
    }
    return outcome;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartupMirvelReplacingARunningCopy(benchmark::State& state) {
    static const ReplacingOutcome outcome = measureReplacingARunningCopy();
    if (outcome.failure) {
        state.SkipWithError(outcome.failure->c_str());
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        state.SetIterationTime(outcome.toShortcutMilliseconds[next++ % outcome.toShortcutMilliseconds.size()] / 1000.0);
    }
    state.counters["shortcut_ms"] = median(outcome.toShortcutMilliseconds);
    state.counters["launch_ms"] = median(outcome.launchMilliseconds);
}

void BM_StartupMinimalTrayProgram(benchmark::State& state) { report(state, "MinimalTrayProgram"); }
void BM_StartupMirvel(benchmark::State& state) { report(state, "Mirvel"); }
void BM_StartupCopyQ(benchmark::State& state) { report(state, "CopyQ"); }
void BM_StartupFlameshot(benchmark::State& state) { report(state, "Flameshot"); }

BENCHMARK(BM_StartupMinimalTrayProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);
BENCHMARK(BM_StartupMirvel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);
BENCHMARK(BM_StartupCopyQ)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);
BENCHMARK(BM_StartupFlameshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);
BENCHMARK(BM_StartupMirvelReplacingARunningCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);

}  // namespace
}  // namespace mirvel::bench
