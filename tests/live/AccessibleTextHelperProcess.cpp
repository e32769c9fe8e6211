/*
 * Runs a helper as a child process and exchanges lines with it, blocking the caller until "ready"
 * or "done" arrives or a wait fails. paused_ ties pause() to the destructor, which must wake a
 * stopped child before ending it.
 */
#include "AccessibleTextHelperProcess.h"

#include <QProcessEnvironment>

#include <csignal>

namespace mirvel::live {

AccessibleTextHelperProcess::AccessibleTextHelperProcess(const QString& focus) {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(environment);
    // Keeps standard error out of the stream searched for replies.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(MIRVEL_ACCESSIBLE_TEXT_HELPER), {focus});
    ready_ = process_.waitForStarted(10000) && waitForLine("ready");
}

bool AccessibleTextHelperProcess::waitForLine(const QByteArray& expected) {
    for (;;) {
        // Buffered lines are drained first, since waitForReadyRead() waits for new data; lines
        // that don't match are discarded.
        while (process_.canReadLine()) {
            if (process_.readLine().trimmed() == expected) return true;
        }
        if (!process_.waitForReadyRead(15000)) return false;
    }
}

bool AccessibleTextHelperProcess::send(const QByteArray& command) {
    process_.write(command + '\n');
    return process_.waitForBytesWritten(5000) && waitForLine("done");
}

AccessibleTextHelperProcess::~AccessibleTextHelperProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    // A stopped process can't handle SIGTERM until it continues, so without this the wait below
    // would use up its 5 seconds and end in kill().
    if (paused_) resume();
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

pid_t AccessibleTextHelperProcess::processIdentifier() const { return static_cast<pid_t>(process_.processId()); }

void AccessibleTextHelperProcess::pause() {
    ::kill(processIdentifier(), SIGSTOP);
    paused_ = true;
}

void AccessibleTextHelperProcess::resume() {
    ::kill(processIdentifier(), SIGCONT);
    paused_ = false;
}

}  // namespace mirvel::live
