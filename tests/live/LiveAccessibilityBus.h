#pragma once

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace mirvel::live {

// The private accessibility bus of a live test program: started on the program's own D-Bus
// session (under xvfb-run and dbus-run-session), stopped when the program ends. Tests ask
// `available()` and skip when the program was started outside such a session, so that they
// never reach the desktop's real bus.
class LiveAccessibilityBus final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static bool available();
    static const char* unavailableReason();

private:
    std::unique_ptr<QCoreApplication> application_;
    std::unique_ptr<QProcess> launcher_;
};

// Pumps the GLib main context, where libatspi delivers its events, and Qt's event loop until
// the condition holds or the limit has passed. The limit only bounds a failing test.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

}  // namespace mirvel::live
