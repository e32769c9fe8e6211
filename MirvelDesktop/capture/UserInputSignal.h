#pragma once

#include "platform/EventMonitors.h"
#include "platform/KeyboardEvents.h"

#include <memory>
#include <vector>

namespace mirvel {

// Tells whether the user has pressed a key or a mouse button in another application since it
// was made: anything that could select or copy there. Modifier keys alone do not count, nor does
// anything done in Mirvel's own windows, from which nothing is copied in another application.
// The keys Mirvel posts itself reach the monitors as the user's do: each key-down it is told of
// in advance is taken for Mirvel's the first time that key is heard going down, in whichever
// application. Its monitors go when it goes (a moved-from signal has none); main thread only.
class UserInputSignal {
public:
    explicit UserInputSignal(EventMonitors& monitors);
    ~UserInputSignal();
    UserInputSignal(UserInputSignal&&) noexcept = default;
    UserInputSignal(const UserInputSignal&) = delete;
    UserInputSignal& operator=(const UserInputSignal&) = delete;
    UserInputSignal& operator=(UserInputSignal&&) = delete;

    // Mirvel is about to post these events: the key-downs among them are its own.
    void expectPosted(const std::vector<KeyEvent>& events);
    bool hasFired() const;

private:
    struct Heard;

    EventMonitors* monitors_;
    std::shared_ptr<Heard> heard_;
    std::vector<EventMonitorToken> tokens_;
};

}  // namespace mirvel
