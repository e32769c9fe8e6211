#pragma once

#include "platform/EventMonitors.h"

#include <memory>
#include <vector>

namespace mirvel {

// Tells whether the user has pressed a key or a mouse button since it was made, in another
// application or in one of Mirvel's own windows: anything that could select or copy. Modifier
// keys alone do not count. Its monitors go when it goes; main thread only.
class UserInputSignal {
public:
    explicit UserInputSignal(EventMonitors& monitors);
    ~UserInputSignal();
    UserInputSignal(const UserInputSignal&) = delete;
    UserInputSignal& operator=(const UserInputSignal&) = delete;

    bool hasFired() const { return *fired_; }

private:
    EventMonitors& monitors_;
    std::shared_ptr<bool> fired_ = std::make_shared<bool>(false);
    std::vector<EventMonitorToken> tokens_;
};

}  // namespace mirvel
