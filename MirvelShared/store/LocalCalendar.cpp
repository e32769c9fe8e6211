#include "store/LocalCalendar.h"

#include <unicode/calendar.h>

#include <cmath>
#include <limits>
#include <memory>

namespace mirvel::LocalCalendar {

std::optional<Instant> addingDays(Instant instant, std::int64_t days) {
    if (days > std::numeric_limits<int32_t>::max() || days < std::numeric_limits<int32_t>::min()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) return std::nullopt;
    // The calendar keeps whole milliseconds; the shift it computes is applied to the exact
    // instant so that its fraction survives.
    const UDate start = std::floor(instant.unixSeconds() * 1000.0);
    calendar->setTime(start, status);
    calendar->add(UCAL_DATE, static_cast<int32_t>(days), status);
    const UDate end = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return instant.addingSeconds((end - start) / 1000.0);
}

}  // namespace mirvel::LocalCalendar
