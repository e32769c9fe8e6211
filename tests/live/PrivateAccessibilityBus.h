#pragma once

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <functional>
#include <memory>

namespace mirvel::live {

// The accessibility bus of a live test or benchmark program: started on the program's own D-Bus
// session (under xvfb-run and dbus-run-session) unless one runs there already, stopped with the
// object. It refuses the desktop's real session bus, so that a program started outside such a
// session never reaches the user's applications.
class PrivateAccessibilityBus {
public:
    PrivateAccessibilityBus();
    PrivateAccessibilityBus(const PrivateAccessibilityBus&) = delete;
    PrivateAccessibilityBus& operator=(const PrivateAccessibilityBus&) = delete;
    ~PrivateAccessibilityBus();

    // Why the bus is not there, or null when it is.
    const char* unavailableReason() const { return reason_; }

private:
    const char* reason_ = nullptr;
    std::unique_ptr<QCoreApplication> application_;
    std::unique_ptr<QProcess> launcher_;
};

// Pumps the GLib main context, where libatspi delivers its events, and Qt's event loop until
// the condition holds or the limit has passed. The limit only bounds a failing wait.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

}  // namespace mirvel::live
