#pragma once

#include "platform/Log.h"

#include <cstdio>
#include <string>

namespace mirvel {

// Writes to the systemd journal under the bundle identifier, or to standard error where no
// journal listens or when the variable MIRVEL_LOG_TO_STDERR is set, as for a program whose
// lines a test reads. Which of the two is decided once, when the log is made: without a
// journal listening, the journal's own call reports success and writes nowhere.
class JournalLog final : public Log {
public:
    static constexpr const char* journalSocket = "/run/systemd/journal/socket";

    // The socket and the fallback stream are the journal's and standard error but for tests.
    explicit JournalLog(const std::string& socketPath = journalSocket, std::FILE* fallback = stderr);

    void write(LogLevel level, std::string_view category, std::string_view message) override;

    bool writesToJournal() const { return writesToJournal_; }

private:
    bool writesToJournal_;
    std::FILE* fallback_;
};

}  // namespace mirvel
