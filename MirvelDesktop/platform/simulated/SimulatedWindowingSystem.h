#pragma once

#include "platform/WindowingSystem.h"

#include <map>
#include <vector>

namespace mirvel {

// A window manager that records the activation requests and which windows accept the keyboard,
// and is active when the test says so.
class SimulatedWindowingSystem final : public WindowingSystem {
public:
    bool requestActivation(std::uintptr_t windowId) override {
        activationRequests.push_back(windowId);
        return acceptsActivation;
    }
    bool isApplicationActive() const override { return applicationActive; }
    void setActivationHandler(ActivationHandler handler) override { activationHandler = std::move(handler); }
    void setAcceptsFocus(std::uintptr_t windowId, bool accepts) override { acceptsFocus[windowId] = accepts; }
    bool isCompositing() const override { return compositing; }

    // The keyboard moves into one of Mirvel's windows or out of them, as the handler hears.
    void moveKeyboard(bool intoMirvel) {
        if (applicationActive == intoMirvel) return;
        applicationActive = intoMirvel;
        if (activationHandler) activationHandler(intoMirvel);
    }

    std::vector<std::uintptr_t> activationRequests;
    // What each window was last told about the keyboard.
    std::map<std::uintptr_t, bool> acceptsFocus;
    ActivationHandler activationHandler;
    bool acceptsActivation = true;
    bool applicationActive = false;
    bool compositing = true;
};

}  // namespace mirvel
