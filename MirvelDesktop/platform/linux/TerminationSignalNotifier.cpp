/*
 * Carries termination signals out of the signal handler and into Qt's event loop through a socket
 * pair. The handler writes one byte to one end; a notifier on the other end wakes the loop, which
 * emits one Qt signal for each byte. The sockets are process-wide because a handler receives
 * nothing but the signal's number.
 */
#include "platform/linux/TerminationSignalNotifier.h"

#include "core/Error.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace mirvel {
namespace {

// The handler only writes the signal's number into the socket: nothing else is safe there.
int signalSockets[2] = {-1, -1};
constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

void forwardSignal(int signalNumber) {
    // The handler may interrupt code that is about to check errno, so the write must not change
    // it.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(signalSockets[1], &number, 1);
    errno = savedErrno;
}

// The flag is tested first, since sa_handler is meaningful only without SA_SIGINFO.
bool staysIgnored(int signalNumber, const struct sigaction& action) {
    return signalNumber != SIGTERM && (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

TerminationSignalNotifier::TerminationSignalNotifier(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        throw PlatformError(std::string("Could not watch for termination signals: ") + std::strerror(errno));
    }
    notifier_ = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignalNotifier::readPendingSignals);
    // Handlers go in last, when the sockets they write to exist.
    struct sigaction forwarding {};
    forwarding.sa_handler = forwardSignal;
    sigemptyset(&forwarding.sa_mask);
    // System calls that the signal interrupts are restarted where possible instead of failing with
    // EINTR.
    forwarding.sa_flags = SA_RESTART;
    for (const int signalNumber : handledSignals) {
        struct sigaction earlier {};
        if (::sigaction(signalNumber, nullptr, &earlier) != 0 || staysIgnored(signalNumber, earlier)) continue;
        if (::sigaction(signalNumber, &forwarding, &earlier) == 0) replaced_.push_back({signalNumber, earlier});
    }
}

TerminationSignalNotifier::~TerminationSignalNotifier() {
    // The earlier actions return before the sockets close, so the handler cannot write to a closed
    // descriptor.
    for (const auto& [signalNumber, earlier] : replaced_) ::sigaction(signalNumber, &earlier, nullptr);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignalNotifier::readPendingSignals() {
    // The socket does not block, so the loop ends once it is empty.
    unsigned char number = 0;
    while (::read(signalSockets[0], &number, 1) == 1) emit terminationRequested(number);
}

}  // namespace mirvel
