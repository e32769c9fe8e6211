#include "capture/UserInputMonitor.h"

#include <algorithm>

namespace mirvel {

bool UserInputMonitor::post(KeyboardEvents& keyboard, const std::vector<KeyEvent>& events) {
    // Known before they are posted, since nothing says how soon the monitors hear them.
    const std::size_t knownBefore = postedKeyDowns_.size();
    if (listeners_ > 0) {
        for (const auto& event : events) {
            if (event.keyDown && !modifierFlagOfKey(event.keyCode)) postedKeyDowns_.push_back(event.keyCode);
        }
    }
    if (keyboard.post(events)) return true;
    postedKeyDowns_.resize(knownBefore);
    return false;
}

void UserInputMonitor::listen() {
    if (listeners_++ > 0) return;
    constexpr InputEventMask keyDowns = eventMask(InputEventType::keyDown);
    const auto global = monitors_.addGlobalMonitor(keyDowns | inputEventMask::mouseDown,
                                                   [this](const InputEvent& event) { take(event, true); });
    // Keys typed into Mirvel's windows are watched only for Mirvel's own, which may be heard there.
    const auto local = monitors_.addLocalMonitor(keyDowns, [this](const InputEvent& event) { take(event, false); });
    for (const auto& token : {global, local}) {
        if (token) tokens_.push_back(*token);
    }
}

void UserInputMonitor::stopListening() {
    if (--listeners_ > 0) return;
    for (const EventMonitorToken token : tokens_) monitors_.removeMonitor(token);
    tokens_.clear();
    postedKeyDowns_.clear();
}

void UserInputMonitor::take(const InputEvent& event, bool inAnotherApplication) {
    if (event.type == InputEventType::keyDown && takePostedKeyDown(event.keyCode)) return;
    if (inAnotherApplication) ++userPresses_;
}

bool UserInputMonitor::takePostedKeyDown(std::uint16_t keyCode) {
    auto posted = std::find(postedKeyDowns_.begin(), postedKeyDowns_.end(), keyCode);
    // A key the monitors cannot name in the desktop's keyboard layout may be the one posted.
    if (posted == postedKeyDowns_.end() && keyCode == unmappedVirtualKeyCode) posted = postedKeyDowns_.begin();
    if (posted == postedKeyDowns_.end()) return false;
    postedKeyDowns_.erase(posted);
    return true;
}

}  // namespace mirvel
