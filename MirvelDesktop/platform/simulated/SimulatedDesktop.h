#pragma once

#include "platform/simulated/RecordingLog.h"
#include "platform/simulated/SimulatedAccessibility.h"
#include "platform/simulated/SimulatedEventMonitors.h"
#include "platform/simulated/SimulatedKeyboard.h"
#include "platform/simulated/SimulatedPasteboard.h"
#include "platform/simulated/SimulatedRichTextImporter.h"
#include "platform/simulated/SimulatedWorkspace.h"
#include "runtime/ManualScheduler.h"

#include <functional>

namespace mirvel {

// One scripted desktop on a virtual clock: applications come to the front and answer the
// synthesized Command+C and Command+V (to whichever application is frontmost when the keys
// are posted) after their scripted delays. The posted keys reach the event monitors as keys
// of another application, as the live monitors hear a synthesized key like any other.
class SimulatedDesktop {
public:
    SimulatedDesktop();
    SimulatedDesktop(const SimulatedDesktop&) = delete;
    SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

    SimulatedApplication& addApplication(pid_t processIdentifier, std::string name,
                                         std::optional<std::string> bundleIdentifier = std::nullopt);
    // Runs the action once the virtual clock has moved on by the delay.
    void after(std::chrono::milliseconds delay, std::function<void()> action);

    // How long after they are posted the event monitors hear the posted keys.
    std::chrono::milliseconds postedKeysHeardAfter{1};

    ManualScheduler scheduler;
    RecordingLog log;
    SimulatedAccessibility accessibility;
    SimulatedAccessibilityTrust trust;
    SimulatedPasteboard pasteboard;
    SimulatedKeyboard keyboard;
    SimulatedWorkspace workspace;
    SimulatedEventMonitors eventMonitors;
    SimulatedRichTextImporter richText;

private:
    void deliver(const std::vector<KeyEvent>& events);
    void letTheMonitorsHear(const std::vector<KeyEvent>& events);
};

}  // namespace mirvel
