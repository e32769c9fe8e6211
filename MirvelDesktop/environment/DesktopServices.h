#pragma once

#include "capture/CapturePlatform.h"
#include "platform/Accessibility.h"
#include "platform/AccessibilityTrust.h"
#include "platform/EventMonitors.h"
#include "platform/HotKeyRegistrar.h"
#include "platform/KeyboardEvents.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/RichTextImporter.h"
#include "platform/Screens.h"
#include "platform/WindowingSystem.h"
#include "platform/Workspace.h"
#include "runtime/Scheduler.h"

#include <memory>

namespace mirvel {

// The desktop that the services and windows stand on, behind the platform layer's interfaces:
// live on an X11 session, simulated in tests. Copies share the objects; they live as long as
// the last copy, and every service built on them holds a copy.
struct DesktopServices {
    std::shared_ptr<Log> log;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<AccessibilityTrust> accessibilityTrust;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<KeyboardEvents> keyboard;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<RichTextImporter> richTextImporter;
    std::shared_ptr<HotKeyRegistrar> hotKeys;
    std::shared_ptr<EventMonitors> eventMonitors;
    std::shared_ptr<Screens> screens;
    std::shared_ptr<WindowingSystem> windowing;

    CapturePlatform capturePlatform() const {
        return {*accessibility, *accessibilityTrust, *pasteboard,       *keyboard,
                *workspace,     *eventMonitors,      *richTextImporter, *scheduler, *log};
    }

    // The X11 session's services (AT-SPI, the X11 clipboard, XTest, key grabs, XInput2, EWMH,
    // the toolkit's screens) with the given log and scheduler. Throws PlatformError when no X display is reachable.
    static DesktopServices live(std::shared_ptr<Log> log, std::shared_ptr<Scheduler> scheduler);

    // A desktop without a display, for the preview environment when there is no X11 session:
    // no applications, an empty clipboard, no key or mouse events, the toolkit's screens.
    static DesktopServices withoutDisplay(std::shared_ptr<Log> log, std::shared_ptr<Scheduler> scheduler);
};

}  // namespace mirvel
