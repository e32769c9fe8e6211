#include "environment/DesktopServices.h"

#include "platform/linux/QtRichTextImporter.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/atspi/AtspiAccessibility.h"
#include "platform/linux/atspi/AtspiAccessibilityTrust.h"
#include "platform/linux/x11/X11EventMonitors.h"
#include "platform/linux/x11/X11HotKeyRegistrar.h"
#include "platform/linux/x11/X11KeyGrabs.h"
#include "platform/linux/x11/X11KeyboardEvents.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "platform/linux/x11/X11WindowingSystem.h"
#include "platform/linux/x11/X11Workspace.h"
#include "platform/simulated/SimulatedAccessibility.h"
#include "platform/simulated/SimulatedEventMonitors.h"
#include "platform/simulated/SimulatedHotKeyRegistrar.h"
#include "platform/simulated/SimulatedKeyboard.h"
#include "platform/simulated/SimulatedPasteboard.h"
#include "platform/simulated/SimulatedWindowingSystem.h"
#include "platform/simulated/SimulatedWorkspace.h"
#include "settings/SettingsBackend.h"

namespace mirvel {

DesktopServices DesktopServices::live(std::shared_ptr<Log> log, std::shared_ptr<Scheduler> scheduler) {
    // The clipboard first: it is the one that tells a missing display apart.
    auto pasteboard = std::make_shared<X11Pasteboard>();
    auto accessibility = std::make_shared<AtspiAccessibility>();
    // A terminal that neither its window class nor its desktop entry names is told by the role
    // of its focused element.
    auto keyboard = std::make_shared<X11KeyboardEvents>(
        [accessibility](pid_t process) { return accessibility->focusedElementIsTerminal(process); });
    // A press that the shortcut's grab takes goes to Mirvel alone: the monitors learn of the
    // grabs here, so that they never pass it on as input to another application.
    auto keyGrabs = std::make_shared<X11KeyGrabs>();
    return {
        .log = std::move(log),
        .scheduler = std::move(scheduler),
        .accessibility = std::move(accessibility),
        // The user's grant is kept in the standard preferences, so that each start turns the
        // accessibility bus on again.
        .accessibilityTrust = std::make_shared<AtspiAccessibilityTrust>(SettingsBackend::live().preferences.get()),
        .pasteboard = std::move(pasteboard),
        .keyboard = std::move(keyboard),
        .workspace = std::make_shared<X11Workspace>(),
        .richTextImporter = std::make_shared<QtRichTextImporter>(),
        .hotKeys = std::make_shared<X11HotKeyRegistrar>(keyGrabs),
        .eventMonitors = std::make_shared<X11EventMonitors>(keyGrabs),
        .screens = std::make_shared<QtScreens>(),
        .windowing = std::make_shared<X11WindowingSystem>(),
    };
}

DesktopServices DesktopServices::withoutDisplay(std::shared_ptr<Log> log, std::shared_ptr<Scheduler> scheduler) {
    return {
        .log = std::move(log),
        .scheduler = std::move(scheduler),
        .accessibility = std::make_shared<SimulatedAccessibility>(),
        .accessibilityTrust = std::make_shared<SimulatedAccessibilityTrust>(),
        .pasteboard = std::make_shared<SimulatedPasteboard>(),
        .keyboard = std::make_shared<SimulatedKeyboard>(),
        .workspace = std::make_shared<SimulatedWorkspace>(),
        .richTextImporter = std::make_shared<QtRichTextImporter>(),
        .hotKeys = std::make_shared<SimulatedHotKeyRegistrar>(),
        .eventMonitors = std::make_shared<SimulatedEventMonitors>(),
        .screens = std::make_shared<QtScreens>(),
        .windowing = std::make_shared<SimulatedWindowingSystem>(),
    };
}

}  // namespace mirvel
