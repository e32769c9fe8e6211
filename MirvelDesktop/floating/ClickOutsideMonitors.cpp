/*
 * Registers a local and a global mouse-press monitor and keeps their tokens for removal. Local
 * presses call the handler directly, while global ones are queued to the guard's thread.
 */
#include "floating/ClickOutsideMonitors.h"

namespace mirvel {

ClickOutsideMonitors::ClickOutsideMonitors(EventMonitors& monitors, QObject& guard, Handler handler)
    : monitors_(monitors), guard_(&guard), handler_(std::move(handler)) {}

void ClickOutsideMonitors::install() {
    // If both monitors were refused, the list stays empty and a later call tries again.
    if (!tokens_.empty()) return;
    // The callbacks capture copies instead of `this`, so they never reach into this object.
    const QPointer<QObject> guard = guard_;
    const Handler handler = handler_;
    if (auto local = monitors_.addLocalMonitor(inputEventMask::mouseDown, [guard, handler](const InputEvent& event) {
            if (guard) handler(event);
        })) {
        tokens_.push_back(*local);
    }
    if (auto global = monitors_.addGlobalMonitor(inputEventMask::mouseDown, [guard, handler](const InputEvent& event) {
            if (!guard) return;
            // The event is copied for the queued call, and the guard is tested again when it runs.
            QMetaObject::invokeMethod(
                guard, [guard, handler, event] { if (guard) handler(event); }, Qt::QueuedConnection);
        })) {
        tokens_.push_back(*global);
    }
}

void ClickOutsideMonitors::remove() {
    for (const EventMonitorToken token : tokens_) monitors_.removeMonitor(token);
    tokens_.clear();
}

}  // namespace mirvel
