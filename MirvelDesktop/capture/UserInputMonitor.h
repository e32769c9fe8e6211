#pragma once

#include "platform/EventMonitors.h"
#include "platform/KeyboardEvents.h"

#include <cstdint>
#include <vector>

namespace mirvel {

// Hears, for the signals made from it, the user's key and mouse-button presses in other
// applications: anything that could select or copy there. Modifier keys alone do not count, nor
// does anything done in Mirvel's own windows, from which nothing is copied in another
// application. The keys Mirvel posts reach the monitors as the user's do, whichever of its
// copies and pastes posts them: each key-down posted through it is taken for Mirvel's the first
// time that key is heard going down, in whichever application, and so for no signal the user's.
// It monitors while a signal lives, and forgets the keys still unheard when the last one goes.
// Main thread only.
class UserInputMonitor {
public:
    explicit UserInputMonitor(EventMonitors& monitors) : monitors_(monitors) {}
    UserInputMonitor(const UserInputMonitor&) = delete;
    UserInputMonitor& operator=(const UserInputMonitor&) = delete;

    // Posts the events as Mirvel's own; false when they could not be posted.
    bool post(KeyboardEvents& keyboard, const std::vector<KeyEvent>& events);

private:
    friend class UserInputSignal;

    // How many presses of the user's it has heard.
    std::uint64_t userPresses() const { return userPresses_; }
    // A signal starts or stops listening; the signals keep their monitor alive while they listen.
    void listen();
    void stopListening();
    void take(const InputEvent& event, bool inAnotherApplication);
    bool takePostedKeyDown(std::uint16_t keyCode);

    EventMonitors& monitors_;
    int listeners_ = 0;
    std::vector<EventMonitorToken> tokens_;
    std::uint64_t userPresses_ = 0;
    // The key codes of Mirvel's own key-downs that the monitors have not passed on yet.
    std::vector<std::uint16_t> postedKeyDowns_;
};

}  // namespace mirvel
