#pragma once

#include "environment/SoftwareUpdateChecking.h"

namespace mirvel {

// The preview environment's controller: it can never check.
class NoopSoftwareUpdateController final : public SoftwareUpdateChecking {
public:
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
};

}  // namespace mirvel
