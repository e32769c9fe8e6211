/*
 * Builds a panel controller on simulated desktop services and keeps a handle on everything it
 * touches, so a test can drive a flow and then read the records. The desktop, capture service,
 * language model and peek are shared pointers, so test and controller reach the same objects.
 * Captures wait until the test runs the scheduler, while answers arrive through the Qt event loop.
 */
#pragma once

#include "PanelModelFixture.h"
#include "RecordingPeek.h"
#include "environment/AppEnvironment.h"
#include "environment/SimulatedDesktopServices.h"
#include "floating/StandInWindow.h"
#include "panel/AssistPanelController.h"

#include <memory>
#include <string>
#include <vector>

namespace mirvel::testing {

// The controller over a simulated desktop with one 1440 x 900 screen, stand-in windows, the
// scripted capture and the gated language model.
struct PanelControllerFixture {
    PanelControllerFixture() {
        // This body runs after the members are built, so the controller already exists when the
        // screen is set. The rectangles differ by 25 in height, which tells a use of one from the
        // other.
        simulated->screens.layout = {{"Built-in", {0, 0, 1440, 900}, {0, 0, 1440, 875}}};
        simulated->screens.primaryBottom = 900;
        simulated->screens.mouse = {700, 400};
    }

    // Runs while the members are being initialised, so it may use just those declared above
    // `environment`.
    AppEnvironment makeEnvironment() {
        AppEnvironment made = AppEnvironment::preview(SimulatedDesktopServices::make(simulated));
        made.contextCaptureService = capture;
        made.assistEngine = answeringWith(llm);
        return made;
    }

    // The window the controller shows now.
    StandInWindow::Record& window() { return *windows.back(); }
    RecordingLog& log() { return simulated->desktop.log; }
    ManualScheduler& scheduler() { return simulated->desktop.scheduler; }
    InputEvent click(std::optional<std::uintptr_t> windowId) {
        return InputEvent{.type = InputEventType::leftMouseDown, .windowId = windowId};
    }

    std::shared_ptr<SimulatedDesktopServices> simulated = std::make_shared<SimulatedDesktopServices>();
    std::shared_ptr<ScriptedCaptureService> capture = std::make_shared<ScriptedCaptureService>(simulated->desktop.scheduler);
    std::shared_ptr<GatedLLMClient> llm = std::make_shared<GatedLLMClient>();
    std::shared_ptr<RecordingPeek> peek = std::make_shared<RecordingPeek>();
    // Every window the controller made, in order, and of which kind.
    std::vector<std::shared_ptr<StandInWindow::Record>> windows;
    std::vector<AssistWindowMode> windowModes;
    int settingsOpened = 0;
    AppEnvironment environment = makeEnvironment();
    // Declared last, so it is destroyed first, while the lists and counter its callbacks write to
    // still exist.
    AssistPanelController controller{environment, peek, [this] { ++settingsOpened; },
                                     [this](AssistWindowMode mode) {
                                         auto record = std::make_shared<StandInWindow::Record>();
                                         // Taken before the push, so the first window gets 1, not
                                         // 0.
                                         record->id = windows.size() + 1;
                                         windows.push_back(record);
                                         windowModes.push_back(mode);
                                         return std::make_unique<StandInWindow>(record);
                                     }};
};

}  // namespace mirvel::testing
