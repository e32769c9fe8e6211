/*
 * Checks the process handle, the program comparison and the stat and status parsers, partly on
 * literal text and partly on real processes that the tests fork, exec and signal. `Child` ties a
 * helper process to a scope, so a test that stops at a failed assertion still kills and reaps it.
 * Starting is asynchronous: a `Child` may exist before its program runs, so tests poll
 * `executableOf` through `eventually` before they compare executables. The debugger test also
 * passes a process id through a pipe, because the process it examines is a grandchild of the test.
 */
#include "platform/linux/PidfdProcessHandle.h"
#include "platform/linux/ProcessProgram.h"
#include "platform/linux/ProcessStat.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace mirvel {
namespace {

using namespace std::chrono_literals;

// A child process that the test started, killed and reaped when the test ends.
class Child {
public:
    // Runs the program with the arguments.
    explicit Child(std::vector<std::string> command) {
        // The parent gets the child's id and returns at once, possibly before the child has
        // reached `execv`. Until then the child still runs the test's own executable.
        processIdentifier_ = ::fork();
        if (processIdentifier_ != 0) return;
        std::vector<char*> arguments;
        // The pointers refer to the strings in `command`, which live until `execv` replaces the
        // process. The list must end with a null pointer, and `_exit` is reached only if `execv`
        // fails.
        for (auto& argument : command) arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }
    // Runs the function in a fork of this process.
    template <typename Body>
    static Child forked(Body body) {
        Child child;
        child.processIdentifier_ = ::fork();
        // The fork must end here: returning would run the rest of the test a second time, and
        // `_exit` also skips the destructors of the objects it inherited.
        if (child.processIdentifier_ == 0) {
            body();
            ::_exit(0);
        }
        return child;
    }
    // The source is left with 0, so only one object kills and reaps the process. Declaring the
    // move also removes the implicit copy, which would end the same process twice.
    Child(Child&& other) noexcept : processIdentifier_(std::exchange(other.processIdentifier_, 0)) {}
    ~Child() {
        // Covers a failed fork (-1) and a moved-from object (0). Passing these on would be
        // harmful: `kill` with 0 signals the test's own process group, and with -1 every process
        // it may signal.
        if (processIdentifier_ <= 0) return;
        ::kill(processIdentifier_, SIGKILL);
        ::waitpid(processIdentifier_, nullptr, 0);
    }

    pid_t processIdentifier() const { return processIdentifier_; }

private:
    Child() = default;
    pid_t processIdentifier_ = 0;
};

// What /proc names as the process's executable; empty when it cannot be read.
std::string executableOf(pid_t processIdentifier) {
    char target[4096] = {};
    // `readlink` adds no terminator and returns -1 on failure, so the string is built from the
    // returned length.
    const auto length = ::readlink(("/proc/" + std::to_string(processIdentifier) + "/exe").c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The owner's execute permission lets `execv` run the result. The file closes on return, which
// matters because Linux refuses to execute a file that is still open for writing.
bool writeProgram(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Polls for about two seconds (200 times 10 ms) and checks once more after the last sleep, so a
// condition met during that sleep still counts.
bool eventually(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

TEST(ProcessStat, FieldsAreCountedAfterTheCommandNameWhateverItHolds) {
    // The state is field 3, so the number n up to 18 stands in field n + 3: 18 is field 21, 777 is
    // field 22, and the closing 19 and 20 are fields 23 and 24.
    const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 777 19 20\n";
    EXPECT_EQ(statField("42 (mirvel)" + tail, 22), 777u);
    // The name itself holds spaces and parentheses, so counting must begin after the last closing
    // one. Counting from the first would shift the fields by three and give 16 for field 22.
    EXPECT_EQ(statField("42 (a) b) (c d)" + tail, 22), 777u);
    EXPECT_EQ(statField("42 (mirvel)" + tail, 24), 20u);
    EXPECT_EQ(statField("42 (mirvel)" + tail, 25), std::nullopt);
    EXPECT_EQ(statField("42 (mirvel)" + tail, 3), std::nullopt) << "the state is no number";
    EXPECT_EQ(statField("42 (mirvel) S 1 2 3", 22), std::nullopt);
    EXPECT_EQ(statField("42 mirvel" + tail, 22), std::nullopt);
    EXPECT_EQ(statField("42 (mirvel) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -5 19", 22), std::nullopt);
}

TEST(PidfdProcessHandle, SignalsReachTheHeldProcessOnlyWhileItRuns) {
    const auto own = holdProcess(::getpid());
    ASSERT_TRUE(own.has_value());

    // A plain fork instead of a `Child`, because the test reaps this process itself. A `Child`
    // would later signal an id that may by then belong to another process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto held = holdProcess(child);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->processIdentifier, child);
    EXPECT_TRUE(own->start < held->start) << "a child starts after its parent";
    EXPECT_TRUE(held->handle->isRunning());

    EXPECT_TRUE(held->handle->sendSignal(SIGTERM));
    int status = 0;
    // Reaping must come before the checks below: an ended child keeps its id as a zombie until it
    // is waited for.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // The id is free for another process now; the hold still names the one that ended.
    EXPECT_FALSE(held->handle->isRunning());
    EXPECT_FALSE(held->handle->sendSignal(SIGKILL));
    EXPECT_FALSE(held->handle->runsThisProgram());
    EXPECT_EQ(holdProcess(child), std::nullopt);
}

TEST(ProcessProgram, IsProvedByTheExecutableNotByWhatAProcessCallsItself) {
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("sleep-copy"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    const QString replaced = folder.filePath(QStringLiteral("replaced"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), replaced));
    // Another program that only carries the mark the kernel gives a removed file in its name.
    const QString marked = copy + QStringLiteral(" (deleted)");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/tail"), marked));
    // The same size, and another build.
    const QString rebuilt = folder.filePath(QStringLiteral("rebuilt"));
    QByteArray contents = contentsOf(QStringLiteral("/bin/sleep"));
    // The length is given because the bytes contain zeros; without it the array would stop before
    // the first one.
    const QByteArray identityNote("\x04\0\0\0\x14\0\0\0\x03\0\0\0GNU\0", 16);
    const qsizetype identity = contents.indexOf(identityNote);
    ASSERT_GE(identity, 0) << "the system's sleep has no build identity";
    // Inverting the first byte after the note always changes it, while the file keeps its size and
    // the rest of its contents.
    contents[identity + identityNote.size()] = static_cast<char>(~contents[identity + identityNote.size()]);
    ASSERT_TRUE(writeProgram(rebuilt, contents));

    const Child fork = Child::forked([] { ::pause(); });
    const Child sleep({"/bin/sleep", "30"});
    const Child sleepCopy({copy.toStdString(), "30"});
    const Child beforeUpdate({replaced.toStdString(), "30"});
    const Child tail({"/usr/bin/tail", "-f", "/dev/null"});
    const Child markedTail({marked.toStdString(), "-f", "/dev/null"});
    const Child rebuiltSleep({rebuilt.toStdString(), "30"});
    // The file may be replaced only once this child runs it; an `execv` that came later would find
    // no file or the new program.
    ASSERT_TRUE(eventually([&] { return executableOf(beforeUpdate.processIdentifier()).ends_with("/replaced"); }));
    // An update puts another program at the same path.
    ASSERT_TRUE(QFile::remove(replaced));
    // `QFile::copy` does not overwrite, so the old file had to be removed first. The running
    // process keeps the removed file, and its link in /proc now ends in " (deleted)".
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/tail"), replaced));
    const Child afterUpdate({replaced.toStdString(), "-f", "/dev/null"});
    // `beforeUpdate` is left out: it was awaited above, and its link no longer ends in
    // "/replaced". The others must have passed `execv`, or the comparisons would see the test's
    // own executable.
    const std::pair<const Child*, const char*> started[] = {
        {&sleep, "/sleep"},   {&sleepCopy, "/sleep-copy"},  {&tail, "/tail"},
        {&afterUpdate, "/replaced"}, {&markedTail, "/sleep-copy (deleted)"}, {&rebuiltSleep, "/rebuilt"}};
    for (const auto& [child, program] : started) {
        ASSERT_TRUE(eventually([&] { return executableOf(child->processIdentifier()).ends_with(program); })) << program;
    }

    const auto forked = holdProcess(fork.processIdentifier());
    ASSERT_TRUE(forked.has_value());
    EXPECT_TRUE(forked->handle->runsThisProgram()) << "a fork runs the same file";
    EXPECT_FALSE(holdProcess(sleep.processIdentifier())->handle->runsThisProgram());

    // The names alone cannot decide. Dropping the mark from `beforeUpdate` gives the path of
    // `afterUpdate`, which must match although the contents differ. Dropping it from `markedTail`
    // gives the path of `sleepCopy`, which must not match, because there the mark is part of a
    // real file name.
    const std::tuple<const char*, pid_t, pid_t, bool> cases[] = {
        {"the same file", sleep.processIdentifier(), sleep.processIdentifier(), true},
        {"a copy with the same contents", sleep.processIdentifier(), sleepCopy.processIdentifier(), true},
        {"one path before and after an update", beforeUpdate.processIdentifier(), afterUpdate.processIdentifier(), true},
        {"another program", sleep.processIdentifier(), tail.processIdentifier(), false},
        {"a removed program and another one elsewhere", beforeUpdate.processIdentifier(), tail.processIdentifier(), false},
        {"another program named as if it were a removed one", sleepCopy.processIdentifier(), markedTail.processIdentifier(), false},
        {"another build of the same size", sleep.processIdentifier(), rebuiltSleep.processIdentifier(), false},
        {"a process that does not exist", sleep.processIdentifier(), 0, false},
    };
    // Each pair is asked in both orders, since the removed, marked or absent program may be on
    // either side.
    for (const auto& [label, first, second, same] : cases) {
        EXPECT_EQ(runSameProgram(first, second), same) << label;
        EXPECT_EQ(runSameProgram(second, first), same) << label;
    }
    EXPECT_EQ(withoutDeletedMark("/opt/mirvel/mirvel (deleted)"), "/opt/mirvel/mirvel");
    EXPECT_EQ(withoutDeletedMark("/opt/mirvel/mirvel"), "/opt/mirvel/mirvel");
}

// Bytes this process has read through system calls so far, as the kernel counts them.
std::uint64_t bytesReadSoFar() {
    std::ifstream counters("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    // Extraction splits at whitespace, so each line yields a name that keeps its colon and then
    // its number.
    while (counters >> name >> value) {
        if (name == "rchar:") return value;
    }
    return 0;
}

// A start must not wait on reading a large executable (Mirvel's with its debugging information)
// to tell whether a running copy is the same build.
TEST(ProcessProgram, IsToldWithoutReadingTheExecutablesWhole) {
    QTemporaryDir folder;
    constexpr qint64 largeTail = 64 * 1024 * 1024;
    std::vector<std::string> copies;
    for (const char* name : {"first", "second"}) {
        const QString copy = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
        // The loader ignores what follows the program's segments.
        QFile file(copy);
        // Both copies grow by the same 64 MiB of zeros, so they remain equal while reading either
        // one whole would far exceed the limit of 1 MiB below.
        ASSERT_TRUE(file.resize(file.size() + largeTail));
        copies.push_back(copy.toStdString());
    }
    const Child first({copies[0], "30"});
    const Child second({copies[1], "30"});
    ASSERT_TRUE(eventually([&] {
        return executableOf(first.processIdentifier()) == copies[0] && executableOf(second.processIdentifier()) == copies[1];
    }));

    // Taken after the copies are made and started, so that reading /bin/sleep for them does not
    // count.
    const std::uint64_t before = bytesReadSoFar();
    EXPECT_TRUE(runSameProgram(first.processIdentifier(), second.processIdentifier()));
    EXPECT_LT(bytesReadSoFar() - before, 1024u * 1024u);
}

TEST(ProcessLineage, IsReadFromTheStatusLines) {
    EXPECT_EQ(lineageFromStatus("Name:\tmirvel\nState:\tS (sleeping)\nPPid:\t812\nTracerPid:\t0\nUid:\t1000\n"),
              (ProcessLineage{812, 0}));
    // The last line needs no line break, but both fields must be present, hold numbers and match
    // by their full name: "PPidX" does not stand in for "PPid".
    EXPECT_EQ(lineageFromStatus("PPid:\t812\nTracerPid:\t812"), (ProcessLineage{812, 812}));
    EXPECT_EQ(lineageFromStatus("PPid:\t812\n"), std::nullopt);
    EXPECT_EQ(lineageFromStatus("PPid:\tx\nTracerPid:\t0\n"), std::nullopt);
    EXPECT_EQ(lineageFromStatus("PPidX:\t812\nTracerPid:\t0\n"), std::nullopt);
}

// A debugger that starts a child traced to its exit: killed, the child stays in its exit until
// the debugger lets it go or ends. It writes the child's id into the pipe, or -1 where the
// system allows no tracing.
Child debuggerHolding(int pipeOut) {
    return Child::forked([pipeOut] {
        const pid_t traced = ::fork();
        if (traced == 0) {
            // If tracing is refused, the child exits instead of stopping, so the wait below sees
            // no stop and reports -1.
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(1);
            ::raise(SIGSTOP);
            for (;;) ::pause();
        }
        int status = 0;
        if (::waitpid(traced, &status, 0) != traced || !WIFSTOPPED(status)) {
            const pid_t none = -1;
            [[maybe_unused]] const auto written = ::write(pipeOut, &none, sizeof none);
            ::_exit(0);
        }
        ::ptrace(PTRACE_SETOPTIONS, traced, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
        ::ptrace(PTRACE_CONT, traced, nullptr, nullptr);
        // Written only after the options are set and the child continues, so whoever reads the id
        // finds the tracing in place.
        [[maybe_unused]] const auto written = ::write(pipeOut, &traced, sizeof traced);
        // The debugger never waits for the child again or continues it, which is what makes the
        // stop at its exit last.
        for (;;) ::pause();
    });
}

TEST(PidfdProcessHandle, ADebuggerParentThatHoldsTheProcessIsFoundAndEndingItEndsTheProcess) {
    int ends[2] = {};
    ASSERT_EQ(::pipe(ends), 0);
    const Child debugger = debuggerHolding(ends[1]);
    pid_t tracedIdentifier = 0;
    // Blocks until the debugger has written, so no polling is needed here.
    ASSERT_EQ(::read(ends[0], &tracedIdentifier, sizeof tracedIdentifier), static_cast<ssize_t>(sizeof tracedIdentifier));
    ::close(ends[0]);
    ::close(ends[1]);
    if (tracedIdentifier < 0) GTEST_SKIP() << "this system allows no tracing";

    const auto traced = holdProcess(tracedIdentifier);
    ASSERT_TRUE(traced.has_value());
    const auto parent = traced->handle->debuggerParent();
    ASSERT_TRUE(parent.has_value());
    EXPECT_EQ(parent->processIdentifier, debugger.processIdentifier());

    traced->handle->sendSignal(SIGKILL);
    // Gives the kill time to take effect; checked at once, the process might still be running
    // merely because the signal had not been handled.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(traced->handle->isRunning()) << "held in its exit by the debugger";
    EXPECT_TRUE(parent->handle->sendSignal(SIGKILL));
    // Polled, because the traced process finishes its exit only some time after the debugger has
    // ended.
    EXPECT_TRUE(eventually([&] { return !traced->handle->isRunning(); }));

    // A parent that does not trace it is no debugger.
    const Child plain = Child::forked([] { ::pause(); });
    EXPECT_EQ(holdProcess(plain.processIdentifier())->handle->debuggerParent(), std::nullopt);
}

}  // namespace
}  // namespace mirvel
