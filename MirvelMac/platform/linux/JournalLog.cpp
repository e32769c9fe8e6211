/*
 * Sends each log message as one structured journal entry or, failing that, as one line on standard
 * error. The constructor picks the destination once and write follows it for every message, so a
 * later change of the environment variable or of the journal's socket does not alter the choice.
 */
#include "platform/linux/JournalLog.h"

#include "platform/BundleIdentity.h"

#include <systemd/sd-journal.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mirvel {
namespace {

int priority(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return LOG_DEBUG;
    case LogLevel::info: return LOG_INFO;
    case LogLevel::error: return LOG_ERR;
    }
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

}  // namespace

JournalLog::JournalLog()
    : toJournal_(std::getenv("MIRVEL_LOG_TO_STDERR") == nullptr && ::access("/run/systemd/journal/socket", W_OK) == 0) {}

void JournalLog::write(LogLevel level, std::string_view category, std::string_view message) {
    const std::string categoryText(category);
    const std::string messageText(message);
    // A result of -1 stands in for a journal that was not chosen, so that case and a failed send
    // share the fallback below. The texts go through %s, which keeps a percent sign in a message
    // from being read as a format.
    const int sent = !toJournal_ ? -1 : sd_journal_send("MESSAGE=%s", messageText.c_str(), "PRIORITY=%d", priority(level),
                                     "SYSLOG_IDENTIFIER=%s", std::string(bundleIdentifier).c_str(),
                                     "MIRVEL_CATEGORY=%s", categoryText.c_str(), nullptr);
    if (sent < 0) {
        std::fprintf(stderr, "[%s] %s %s: %s\n", std::string(bundleIdentifier).c_str(), levelName(level),
                     categoryText.c_str(), messageText.c_str());
    }
}

}  // namespace mirvel
