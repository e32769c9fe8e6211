/*
 * Converts system clock time to fractional Unix seconds, then shifts it to the 2001 reference
 * date.
 */
#include "core/Instant.h"

namespace mirvel {

Instant Instant::fromSystemTime(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = std::chrono::duration<double>(time.time_since_epoch());
    return fromUnixSeconds(sinceEpoch.count());
}

Instant Instant::now() { return fromSystemTime(std::chrono::system_clock::now()); }

}  // namespace mirvel
