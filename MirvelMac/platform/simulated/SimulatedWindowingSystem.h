#pragma once

#include "platform/WindowingSystem.h"

#include <vector>

namespace mirvel {

// A window manager that records the activation requests and is active when the test says so.
class SimulatedWindowingSystem final : public WindowingSystem {
public:
    bool requestActivation(std::uintptr_t windowId) override {
        activationRequests.push_back(windowId);
        return acceptsActivation;
    }
    bool isApplicationActive() const override { return applicationActive; }
    bool isCompositing() const override { return compositing; }

    std::vector<std::uintptr_t> activationRequests;
    bool acceptsActivation = true;
    bool applicationActive = false;
    bool compositing = true;
};

}  // namespace mirvel
