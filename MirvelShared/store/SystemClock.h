#pragma once

#include "store/MirvelClock.h"

namespace mirvel {

// The system's wall-clock time at the moment of the call.
class SystemClock final : public MirvelClock {
public:
    Instant now() const override { return Instant::now(); }
};

}  // namespace mirvel
