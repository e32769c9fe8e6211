#include "capture/UserInputSignal.h"

#include <algorithm>

namespace mirvel {

struct UserInputSignal::Heard {
    bool userWentOn = false;
    // The key codes of Mirvel's own key-downs that the monitors have not passed on yet.
    std::vector<std::uint16_t> postedKeyDowns;

    void take(const InputEvent& event, bool inAnotherApplication) {
        if (event.type == InputEventType::keyDown && takePostedKeyDown(event.keyCode)) return;
        if (inAnotherApplication) userWentOn = true;
    }

    bool takePostedKeyDown(std::uint16_t keyCode) {
        auto posted = std::find(postedKeyDowns.begin(), postedKeyDowns.end(), keyCode);
        // A key the monitors cannot name in the desktop's keyboard layout may be the one posted.
        if (posted == postedKeyDowns.end() && keyCode == unmappedVirtualKeyCode) posted = postedKeyDowns.begin();
        if (posted == postedKeyDowns.end()) return false;
        postedKeyDowns.erase(posted);
        return true;
    }
};

UserInputSignal::UserInputSignal(EventMonitors& monitors) : monitors_(&monitors), heard_(std::make_shared<Heard>()) {
    constexpr InputEventMask keyDowns = eventMask(InputEventType::keyDown);
    const auto global = monitors.addGlobalMonitor(
        keyDowns | inputEventMask::mouseDown, [heard = heard_](const InputEvent& event) { heard->take(event, true); });
    // Keys typed into Mirvel's windows are watched only for Mirvel's own, which may be heard there.
    const auto local =
        monitors.addLocalMonitor(keyDowns, [heard = heard_](const InputEvent& event) { heard->take(event, false); });
    for (const auto& token : {global, local}) {
        if (token) tokens_.push_back(*token);
    }
}

UserInputSignal::~UserInputSignal() {
    for (const EventMonitorToken token : tokens_) monitors_->removeMonitor(token);
}

void UserInputSignal::expectPosted(const std::vector<KeyEvent>& events) {
    for (const auto& event : events) {
        if (event.keyDown && !modifierFlagOfKey(event.keyCode)) heard_->postedKeyDowns.push_back(event.keyCode);
    }
}

bool UserInputSignal::hasFired() const { return heard_->userWentOn; }

}  // namespace mirvel
