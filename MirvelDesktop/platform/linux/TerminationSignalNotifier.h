#pragma once

#include <QObject>

class QSocketNotifier;

namespace mirvel {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the main thread, so that a request to end
// Mirvel from outside (the session ending, a kill, Ctrl+C in a terminal, the terminal it was
// started from closing) takes the same path as Quit. One per process; the default handling comes
// back when it is destroyed.
class TerminationSignalNotifier final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignalNotifier(QObject* parent = nullptr);
    ~TerminationSignalNotifier() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace mirvel
