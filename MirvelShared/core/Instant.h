#pragma once

#include <chrono>
#include <compare>

namespace mirvel {

// A moment in time as seconds since 2001-01-01 00:00:00 UTC. The double is kept exactly, so
// JSON and the card store give back the very value that was written.
struct Instant {
    double secondsSinceReferenceDate = 0;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double referenceDateOffsetFromUnixEpoch = 978307200.0;

    static Instant now();
    static Instant fromUnixSeconds(double seconds) { return {seconds - referenceDateOffsetFromUnixEpoch}; }
    static Instant fromSystemTime(std::chrono::system_clock::time_point time);

    double unixSeconds() const { return secondsSinceReferenceDate + referenceDateOffsetFromUnixEpoch; }
    Instant addingSeconds(double seconds) const { return {secondsSinceReferenceDate + seconds}; }

    auto operator<=>(const Instant&) const = default;
};

}  // namespace mirvel
