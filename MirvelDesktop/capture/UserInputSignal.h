#pragma once

#include "capture/UserInputMonitor.h"

#include <cstdint>
#include <memory>

namespace mirvel {

// Tells whether the user has pressed a key or a mouse button in another application since it
// was made, as its monitor hears them. The monitor listens while it lives (a moved-from signal
// has none); main thread only.
class UserInputSignal {
public:
    explicit UserInputSignal(std::shared_ptr<UserInputMonitor> monitor);
    ~UserInputSignal();
    UserInputSignal(UserInputSignal&&) noexcept = default;
    UserInputSignal(const UserInputSignal&) = delete;
    UserInputSignal& operator=(const UserInputSignal&) = delete;
    UserInputSignal& operator=(UserInputSignal&&) = delete;

    bool hasFired() const;

private:
    std::shared_ptr<UserInputMonitor> monitor_;
    std::uint64_t userPressesBefore_;
};

}  // namespace mirvel
