#pragma once

#include "core/Instant.h"

namespace mirvel {

// Where components that need the current time get it.
class MirvelClock {
public:
    virtual ~MirvelClock() = default;
    virtual Instant now() const = 0;
};

}  // namespace mirvel
