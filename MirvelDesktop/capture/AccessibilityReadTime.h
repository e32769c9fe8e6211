#pragma once

#include <chrono>

namespace mirvel {

// The time the accessibility reads of one capture, or of one replacement, may take together,
// whatever the application does: with the few milliseconds of the rest, the operation lasts
// at most its pauses and half a second.
inline constexpr std::chrono::milliseconds accessibilityReadTime{450};

}  // namespace mirvel
