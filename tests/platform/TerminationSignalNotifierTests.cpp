#include "platform/linux/TerminationSignalNotifier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace mirvel {
namespace {

// Each way the system asks Mirvel to end (the session's end or a kill, Ctrl+C in a terminal, the
// terminal closing) reaches the main thread as a request, instead of ending the process there and
// then with what the user was writing.
TEST(TerminationSignalNotifier, EveryRequestToEndFromOutsideArrivesOnTheMainThread) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    TerminationSignalNotifier notifier;
    std::vector<int> requested;
    QObject::connect(&notifier, &TerminationSignalNotifier::terminationRequested,
                     [&](int signalNumber) { requested.push_back(signalNumber); });

    const std::vector<int> sent{SIGTERM, SIGINT, SIGHUP};
    for (const int signalNumber : sent) ::raise(signalNumber);
    const QDeadlineTimer limit(5000);
    while (requested.size() < sent.size() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(requested, sent);
}

}  // namespace
}  // namespace mirvel
