#pragma once

#include "core/Instant.h"

#include <cstdint>
#include <optional>

// Calendar arithmetic in the user's calendar and time zone.
namespace mirvel::LocalCalendar {

// The instant `days` calendar days later at the same local time of day, so a day with a
// daylight-saving change counts as one day whatever its length; nothing when the calendar
// cannot represent it. The fraction of a second is kept exactly.
std::optional<Instant> addingDays(Instant instant, std::int64_t days);

}  // namespace mirvel::LocalCalendar
