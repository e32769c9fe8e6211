/*
 * Sends each message to the systemd journal or, failing that, to a fallback stream. Which one is
 * tried first is settled once, at construction, by an environment variable and a trial connection;
 * a journal that starts later is not picked up.
 */
#include "platform/linux/JournalLog.h"

#include "platform/BundleIdentity.h"

#include <systemd/sd-journal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace mirvel {
namespace {

int priority(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return LOG_DEBUG;
    case LogLevel::info: return LOG_INFO;
    case LogLevel::error: return LOG_ERR;
    }
    // Reached only by a value outside the enumeration, which is then logged as information.
    return LOG_INFO;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::error: return "error";
    }
    return "info";
}

class SocketHandle {
public:
    explicit SocketHandle(int descriptor) : descriptor_(descriptor) {}
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    ~SocketHandle() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// A socket file left behind by a journal that has stopped does not count: only one that takes
// a connection does.
bool journalListens(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, so one that fills sun_path exactly is refused
    // too.
    if (socketPath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const SocketHandle socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return false;
    // Connecting a datagram socket sends nothing, so the trial leaves no entry in the journal.
    return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

// The variable's presence alone counts, even with an empty value, and the socket is then not tried
// at all.
JournalLog::JournalLog(const std::string& socketPath, std::FILE* fallback)
    : writesToJournal_(std::getenv("MIRVEL_LOG_TO_STDERR") == nullptr && journalListens(socketPath)),
      fallback_(fallback) {}

void JournalLog::write(LogLevel level, std::string_view category, std::string_view message) {
    // A string_view need not end in a zero, which the %s formats below rely on, hence the copies.
    const std::string categoryText(category);
    const std::string messageText(message);
    // A negative result means that the journal did not take the message. That one message goes to
    // the fallback, and the next one tries the journal again.
    if (writesToJournal_
        && sd_journal_send("MESSAGE=%s", messageText.c_str(), "PRIORITY=%d", priority(level), "SYSLOG_IDENTIFIER=%s",
                           std::string(bundleIdentifier).c_str(), "MIRVEL_CATEGORY=%s", categoryText.c_str(), nullptr)
               >= 0)
        return;
    std::fprintf(fallback_, "[%s] %s %s: %s\n", std::string(bundleIdentifier).c_str(), levelName(level),
                 categoryText.c_str(), messageText.c_str());
    // Flushed each time, so that the line is not lost in the buffer if the process ends abruptly.
    std::fflush(fallback_);
}

}  // namespace mirvel
