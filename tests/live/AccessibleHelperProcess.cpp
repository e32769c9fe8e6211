/*
 * Runs a helper program as a child process and talks to it in lines, expecting "ready" after
 * launch and "done" after each command. Both constructors lead to start(), which blocks until
 * readiness is settled, so isReady() has its final value once construction ends. send() reads its
 * reply through the same line reader as start().
 */
#include "AccessibleHelperProcess.h"

#include <QProcessEnvironment>

#include <csignal>

namespace mirvel::live {

AccessibleHelperProcess::AccessibleHelperProcess(const QString& focus) {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(environment);
    start(QStringLiteral(MIRVEL_ACCESSIBLE_TEXT_HELPER), {focus});
}

AccessibleHelperProcess::AccessibleHelperProcess(const PublishedTree& tree) {
    // The helper receives only the file's name, so the JSON must be flushed out of the buffer
    // before launch. On failure nothing starts and ready_ stays false.
    if (!treeFile_.open() || treeFile_.write(QByteArray::fromStdString(tree.json)) < 0 || !treeFile_.flush()) return;
    start(QStringLiteral(MIRVEL_ACCESSIBLE_TREE_HELPER), {treeFile_.fileName()});
}

void AccessibleHelperProcess::start(const QString& program, const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, arguments);
    ready_ = process_.waitForStarted(10000) && waitForLine("ready");
}

bool AccessibleHelperProcess::waitForLine(const QByteArray& expected) {
    for (;;) {
        while (process_.canReadLine()) {
            if (process_.readLine().trimmed() == expected) return true;
        }
        // The 15 seconds bound each wait for new output, not the whole call: unrelated lines start
        // them afresh.
        if (!process_.waitForReadyRead(15000)) return false;
    }
}

bool AccessibleHelperProcess::send(const QByteArray& command) {
    process_.write(command + '\n');
    return process_.waitForBytesWritten(5000) && waitForLine("done");
}

AccessibleHelperProcess::~AccessibleHelperProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    if (paused_) resume();
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

pid_t AccessibleHelperProcess::processIdentifier() const { return static_cast<pid_t>(process_.processId()); }

void AccessibleHelperProcess::pause() {
    ::kill(processIdentifier(), SIGSTOP);
    paused_ = true;
}

void AccessibleHelperProcess::resume() {
    ::kill(processIdentifier(), SIGCONT);
    paused_ = false;
}

}  // namespace mirvel::live
