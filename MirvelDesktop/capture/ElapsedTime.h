#pragma once

#include "runtime/Scheduler.h"

#include <cstdint>
#include <string>

namespace mirvel {

// Whole milliseconds since a start taken from the same clock, truncated toward zero, as the
// capture's log lines report durations.
class ElapsedTime {
public:
    explicit ElapsedTime(const Scheduler& clock) : clock_(&clock), start_(clock.now()) {}

    std::int64_t milliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now() - start_).count();
    }
    std::string text() const { return std::to_string(milliseconds()); }

private:
    const Scheduler* clock_;
    std::chrono::steady_clock::time_point start_;
};

inline std::string_view boolText(bool value) { return value ? "true" : "false"; }

}  // namespace mirvel
