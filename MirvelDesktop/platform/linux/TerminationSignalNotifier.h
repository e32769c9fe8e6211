#pragma once

#include <QObject>

#include <csignal>
#include <vector>

class QSocketNotifier;

namespace mirvel {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the main thread, so that a request to end
// Mirvel from outside (the session ending, a kill, Ctrl+C in a terminal, the terminal it was
// started from closing) takes the same path as Quit. A terminal's signal (SIGHUP, SIGINT) that was
// ignored when Mirvel started stays ignored: whoever started it asked so (`nohup` ignores SIGHUP, a
// shell's background job SIGINT). SIGTERM is always heard: the session and a newer copy of Mirvel
// ask with it, and one not heard ends in SIGKILL, which stores nothing. One per process; the
// actions the signals had before come back when it is destroyed.
class TerminationSignalNotifier final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignalNotifier(QObject* parent = nullptr);
    ~TerminationSignalNotifier() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignals();

    struct ReplacedAction {
        int signalNumber = 0;
        struct sigaction earlier {};
    };

    QSocketNotifier* notifier_ = nullptr;
    std::vector<ReplacedAction> replaced_;
};

}  // namespace mirvel
