#pragma once

#include "capture/AccessibilityContextCaptureService.h"
#include "capture/LiveContextCaptureBackend.h"
#include "platform/linux/atspi/AtspiAccessibility.h"
#include "platform/linux/x11/X11EventMonitors.h"
#include "platform/linux/x11/X11KeyboardEvents.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "platform/linux/x11/X11Workspace.h"
#include "platform/simulated/RecordingLog.h"
#include "platform/simulated/SimulatedAccessibility.h"
#include "platform/simulated/SimulatedRichTextImporter.h"
#include "runtime/QtScheduler.h"

#include <QProcessEnvironment>

#include <memory>

namespace mirvel::live {

// The capture on the live accessibility bus, clipboard, keys and workspace of a private display
// and session, as a live test or benchmark drives it. The process is trusted as a matter of
// course, and the rich texts of a copy are not imported: its plain text decides.
struct LiveCaptureForms {
    AtspiAccessibility accessibility;
    SimulatedAccessibilityTrust trust;
    X11Pasteboard pasteboard;
    X11KeyboardEvents keyboard;
    X11Workspace workspace;
    X11EventMonitors eventMonitors;
    SimulatedRichTextImporter richText;
    QtScheduler scheduler;
    RecordingLog log;
    std::shared_ptr<LiveContextCaptureBackend> backend = std::make_shared<LiveContextCaptureBackend>(
        CapturePlatform{accessibility, trust, pasteboard, keyboard, workspace, eventMonitors, richText, scheduler, log});
    AccessibilityContextCaptureService service{backend, scheduler, log};
};

// The environment of a helper program kept off the accessibility bus, so that only a tree
// published beside it tells of its selection.
inline QProcessEnvironment offTheAccessibilityBus() {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    return environment;
}

}  // namespace mirvel::live
