#include "platform/linux/TerminationSignalNotifier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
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

// The requests that arrive on the main thread, once SIGTERM, raised last, has come.
std::vector<int> requestsUntilTermination(TerminationSignalNotifier& notifier, const std::vector<int>& raised) {
    std::vector<int> requested;
    QObject::connect(&notifier, &TerminationSignalNotifier::terminationRequested,
                     [&](int signalNumber) { requested.push_back(signalNumber); });
    for (const int signalNumber : raised) ::raise(signalNumber);
    ::raise(SIGTERM);
    const QDeadlineTimer limit(5000);
    while ((requested.empty() || requested.back() != SIGTERM) && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return requested;
}

void setAction(int signalNumber, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGUSR1);
    action.sa_flags = flags;
    ::sigaction(signalNumber, &action, nullptr);
}

struct sigaction actionOf(int signalNumber) {
    struct sigaction action {};
    ::sigaction(signalNumber, nullptr, &action);
    return action;
}

// Started under `nohup` (SIGHUP ignored) or as a shell's background job (SIGINT ignored), Mirvel
// keeps running when its terminal closes or Ctrl+C is pressed there, as its starter asked. SIGTERM
// is the session's and a newer copy's request to end and store what is being written: always heard.
TEST(TerminationSignalNotifier, ATerminalsSignalIgnoredAtStartStaysIgnored) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    const struct {
        int signalNumber;
        bool heard;
    } cases[] = {{SIGHUP, false}, {SIGINT, false}, {SIGTERM, true}};
    for (const auto& [signalNumber, heard] : cases) {
        setAction(signalNumber, SIG_IGN);
        {
            TerminationSignalNotifier notifier;
            const auto expected = heard ? std::vector<int>{signalNumber, SIGTERM} : std::vector<int>{SIGTERM};
            EXPECT_EQ(requestsUntilTermination(notifier, {signalNumber}), expected) << strsignal(signalNumber);
        }
        EXPECT_EQ(actionOf(signalNumber).sa_handler, SIG_IGN) << strsignal(signalNumber) << " is no longer ignored";
        setAction(signalNumber, SIG_DFL);
    }
}

int earlierHandlerCalls = 0;
void earlierHandler(int) { ++earlierHandlerCalls; }

// A handler installed before (by a library, or whoever embeds the code) gives way while the
// notifier lives and comes back as it was: handler, flags and mask.
TEST(TerminationSignalNotifier, TheActionsBeforeComeBackWhenItGoes) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    const std::vector<int> handled{SIGHUP, SIGINT, SIGTERM};
    for (const int signalNumber : handled) setAction(signalNumber, earlierHandler, SA_NODEFER);
    {
        TerminationSignalNotifier notifier;
        EXPECT_EQ(requestsUntilTermination(notifier, {SIGHUP, SIGINT}), handled);
    }
    EXPECT_EQ(earlierHandlerCalls, 0);
    for (const int signalNumber : handled) {
        const struct sigaction restored = actionOf(signalNumber);
        ASSERT_EQ(restored.sa_handler, earlierHandler) << strsignal(signalNumber);
        EXPECT_EQ(restored.sa_flags & SA_NODEFER, SA_NODEFER) << strsignal(signalNumber);
        EXPECT_TRUE(sigismember(&restored.sa_mask, SIGUSR1)) << strsignal(signalNumber);
        ::raise(signalNumber);
        setAction(signalNumber, SIG_DFL);
    }
    EXPECT_EQ(earlierHandlerCalls, 3);
}

}  // namespace
}  // namespace mirvel
