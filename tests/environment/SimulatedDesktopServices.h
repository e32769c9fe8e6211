#pragma once

#include "environment/DesktopServices.h"
#include "platform/simulated/SimulatedDesktop.h"
#include "platform/simulated/SimulatedEventMonitors.h"
#include "platform/simulated/SimulatedHotKeyRegistrar.h"
#include "platform/simulated/SimulatedScreens.h"
#include "platform/simulated/SimulatedWindowingSystem.h"

#include <memory>

namespace mirvel::testing {

// A scripted desktop for tests that need a DesktopServices (an environment, a window
// controller): the objects stay reachable by their concrete types for scripting.
struct SimulatedDesktopServices {
    SimulatedDesktop desktop;
    SimulatedHotKeyRegistrar hotKeys;
    SimulatedEventMonitors eventMonitors;
    SimulatedScreens screens;
    SimulatedWindowingSystem windowing;

    // Services that keep this object alive as long as any of them is held.
    static DesktopServices make(const std::shared_ptr<SimulatedDesktopServices>& simulated) {
        auto& desktop = simulated->desktop;
        return {
            .log = {simulated, &desktop.log},
            .scheduler = {simulated, &desktop.scheduler},
            .accessibility = {simulated, &desktop.accessibility},
            .accessibilityTrust = {simulated, &desktop.trust},
            .pasteboard = {simulated, &desktop.pasteboard},
            .keyboard = {simulated, &desktop.keyboard},
            .workspace = {simulated, &desktop.workspace},
            .richTextImporter = {simulated, &desktop.richText},
            .hotKeys = {simulated, &simulated->hotKeys},
            .eventMonitors = {simulated, &simulated->eventMonitors},
            .screens = {simulated, &simulated->screens},
            .windowing = {simulated, &simulated->windowing},
        };
    }
};

}  // namespace mirvel::testing
