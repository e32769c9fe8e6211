#pragma once

#include "platform/Log.h"

namespace mirvel {

// Writes to the systemd journal under the bundle identifier, or to standard error where no
// journal runs (the journal's library drops messages silently then) or when the variable
// MIRVEL_LOG_TO_STDERR is set, as for a program whose lines a test reads.
class JournalLog final : public Log {
public:
    JournalLog();

    void write(LogLevel level, std::string_view category, std::string_view message) override;

private:
    bool toJournal_;
};

}  // namespace mirvel
