// Running copies on the real `mirvel` program: which processes a starting copy ends, and whose
// claims on the shortcut it gives way to.
#include "LiveShellTest.h"

#include "../x11/LiveDesktop.h"

#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <csignal>
#include <optional>
#include <string>

namespace mirvel::live {
namespace {

using testing::HelperProcess;
using testing::runEventsFor;

class RunningCopies : public LiveShellTest {
protected:
    // The process id a copy claims the shortcut for, from its log.
    static std::optional<pid_t> ownProcess(MirvelProcess& mirvel) {
        const std::string prefix = "Claiming shortcut ownership for process ";
        for (const auto& line : mirvel.messages("AppLifecycle")) {
            if (line.rfind(prefix, 0) == 0) return static_cast<pid_t>(std::stoi(line.substr(prefix.size())));
        }
        return std::nullopt;
    }

    // Whether a process may be traced here, as a debugger's child asks to be.
    static bool tracingIsAllowed() {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Gone, or dead and waiting to be reaped.
    static bool hasEnded(pid_t processIdentifier) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(processIdentifier));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray line = stat.readAll();
        const qsizetype commandEnd = line.lastIndexOf(')');
        return commandEnd < 0 || line.mid(commandEnd + 2, 1) == "Z";
    }
};

TEST_F(RunningCopies, AProcessThatOnlyAnnouncesItselfAsMirvelIsNeitherEndedNorObeyed) {
    HelperProcess earlier(QStringLiteral(MIRVEL_INSTANCE_IMPOSTOR), {});
    ASSERT_TRUE(earlier.waitForLine("announced"));

    MirvelProcess& mirvel = startMirvel();
    ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    EXPECT_EQ(mirvel.count("Detected duplicate Mirvel instances"), 0u);

    // A later one claims the shortcut in its own name.
    HelperProcess later(QStringLiteral(MIRVEL_INSTANCE_IMPOSTOR), {QStringLiteral("--claim")});
    ASSERT_TRUE(later.waitForLine("claimed"));
    const std::string laterPid = std::to_string(later.processId());
    ASSERT_TRUE(mirvel.waitForMessage("Ignoring a shortcut ownership claim of process " + laterPid + ", which does not run Mirvel."));
    EXPECT_EQ(mirvel.count("Relinquishing shortcut ownership"), 0u);

    LiveEditor editor(desktop_->environment(), QStringLiteral("Please review the attached report."), true);
    ASSERT_TRUE(editor.isReady());
    pressShortcut();
    EXPECT_TRUE(mirvel.waitForMessage("Shortcut handler invoked.")) << "Mirvel gave the shortcut up";
    // Signal 0 only asks whether the helper this test started is still there.
    EXPECT_EQ(::kill(static_cast<pid_t>(earlier.processId()), 0), 0) << "the earlier process was ended";
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

// A program that is not Mirvel, saved under Mirvel's own path with the mark the kernel gives the
// path of a removed file, is no earlier Mirvel that an update replaced.
TEST_F(RunningCopies, AProgramNamedAsIfItWereARemovedMirvelIsLeftAlone) {
    const QString marked = QStringLiteral(MIRVEL_EXECUTABLE " (deleted)");
    QFile::remove(marked);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRVEL_INSTANCE_IMPOSTOR), marked));
    const auto removeMarked = qScopeGuard([&] { QFile::remove(marked); });
    HelperProcess impostor(marked, {});
    ASSERT_TRUE(impostor.waitForLine("announced"));

    MirvelProcess& mirvel = startMirvel();
    ASSERT_TRUE(mirvel.waitForMessage("Finished application launch in "));
    EXPECT_EQ(mirvel.count("Detected duplicate Mirvel instances"), 0u);
    // Past the time a copy that does not end is given before it is killed.
    runEventsFor(std::chrono::milliseconds(800));
    EXPECT_FALSE(hasEnded(static_cast<pid_t>(impostor.processId()))) << "the program was ended";
    EXPECT_EQ(mirvel.signalAndWait(SIGTERM), 0);
}

TEST_F(RunningCopies, ACopyThatADebuggerHoldsPastItsKillIsLetGoByKillingTheDebugger) {
    if (!tracingIsAllowed()) GTEST_SKIP() << "this system allows no tracing";
    MirvelProcess& debugger = startMirvel(desktop_->environment(), {QStringLiteral(MIRVEL_HOLDING_DEBUGGER)});
    ASSERT_TRUE(debugger.waitForMessage("Finished application launch in "));
    const auto held = ownProcess(debugger);
    ASSERT_TRUE(held.has_value());

    MirvelProcess& replacing = startMirvel();
    ASSERT_TRUE(replacing.waitForMessage("Duplicate Mirvel instance " + std::to_string(*held) +
                                         " survived termination. Killing debugserver parent " +
                                         std::to_string(debugger.processId()) + "."));
    EXPECT_EQ(debugger.waitForExit(), std::nullopt) << "the debugger was killed";
    EXPECT_TRUE(testing::runEventsUntil([&] { return hasEnded(*held); })) << "the copy it held did not end";
    EXPECT_EQ(replacing.signalAndWait(SIGTERM), 0);
}

}  // namespace
}  // namespace mirvel::live
