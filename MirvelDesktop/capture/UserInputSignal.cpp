#include "capture/UserInputSignal.h"

namespace mirvel {

UserInputSignal::UserInputSignal(EventMonitors& monitors) : monitors_(monitors) {
    constexpr InputEventMask presses = eventMask(InputEventType::keyDown) | inputEventMask::mouseDown;
    const auto fire = [fired = fired_](const InputEvent&) { *fired = true; };
    for (const auto token : {monitors_.addGlobalMonitor(presses, fire), monitors_.addLocalMonitor(presses, fire)}) {
        if (token) tokens_.push_back(*token);
    }
}

UserInputSignal::~UserInputSignal() {
    for (const EventMonitorToken token : tokens_) monitors_.removeMonitor(token);
}

}  // namespace mirvel
