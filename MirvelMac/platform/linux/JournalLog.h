#pragma once

#include "platform/Log.h"

namespace mirvel {

// Writes to the systemd journal under the bundle identifier, or to standard error where no
// journal is reachable.
class JournalLog final : public Log {
public:
    void write(LogLevel level, std::string_view category, std::string_view message) override;
};

}  // namespace mirvel
