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
    void setActivationHandler(ActivationHandler handler) override { activationHandler = std::move(handler); }
    bool isCompositing() const override { return compositing; }

    // The keyboard moves into one of Mirvel's windows or out of them, as the handler hears.
    void moveKeyboard(bool intoMirvel) {
        if (applicationActive == intoMirvel) return;
        applicationActive = intoMirvel;
        if (activationHandler) activationHandler(intoMirvel);
    }

    std::vector<std::uintptr_t> activationRequests;
    ActivationHandler activationHandler;
    bool acceptsActivation = true;
    bool applicationActive = false;
    bool compositing = true;
};

}  // namespace mirvel
