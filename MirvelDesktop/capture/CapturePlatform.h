#pragma once

#include "platform/Accessibility.h"
#include "platform/AccessibilityTrust.h"
#include "platform/EventMonitors.h"
#include "platform/KeyboardEvents.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/RichTextImporter.h"
#include "platform/Workspace.h"
#include "runtime/Scheduler.h"

namespace mirvel {

// The platform services the capture stands on, live or simulated. They outlive every capture
// object that holds this bundle.
struct CapturePlatform {
    Accessibility& accessibility;
    AccessibilityTrust& trust;
    Pasteboard& pasteboard;
    KeyboardEvents& keyboard;
    Workspace& workspace;
    EventMonitors& eventMonitors;
    RichTextImporter& richTextImporter;
    Scheduler& scheduler;
    Log& log;
};

inline constexpr std::string_view captureLogCategory = "ContextCapture";

}  // namespace mirvel
