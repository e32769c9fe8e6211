/*
 * Checks that the program runs in a private display and D-Bus session, then makes sure an
 * accessibility bus answers there. The constructor leaves a reason behind when a check fails, and
 * a null reason means the bus can be used. A bus that already runs is used as it is; otherwise a
 * launcher is started and `waitUntil` polls until its name is registered. The destructor stops a
 * launcher that was started here.
 */
#include "PrivateAccessibilityBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <glib.h>

#include <cstdlib>
#include <string_view>
#include <thread>

namespace mirvel::live {

namespace {

// QCoreApplication keeps a reference to the count and the pointers, so they must outlive it; the
// name is an array because argv is not const.
int argumentCount = 1;
char programName[] = "live-accessibility";
char* arguments[] = {programName, nullptr};

bool isRegistered(const QString& service) {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value();
}

}  // namespace

PrivateAccessibilityBus::PrivateAccessibilityBus() {
    const char* display = std::getenv("DISPLAY");
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The desktop's own session bus lives under /run/user; dbus-run-session makes a new one.
    if (!display || !session || std::string_view(session).find("/run/user/") != std::string_view::npos) {
        reason_ = "needs a private display and D-Bus session: run under xvfb-run and dbus-run-session";
        return;
    }
    // What the program writes to the desktop's settings stays in its own memory.
    qputenv("GSETTINGS_BACKEND", "memory");
    application_ = std::make_unique<QCoreApplication>(argumentCount, arguments);
    if (isRegistered(QStringLiteral("org.a11y.Bus"))) return;
    launcher_ = std::make_unique<QProcess>();
    launcher_->setProgram(QStringLiteral("/usr/libexec/at-spi-bus-launcher"));
    launcher_->setArguments({QStringLiteral("--launch-immediately")});
    launcher_->start();
    if (!waitUntil([] { return isRegistered(QStringLiteral("org.a11y.Bus")); }))
        reason_ = "the accessibility bus launcher did not start";
}

PrivateAccessibilityBus::~PrivateAccessibilityBus() {
    // Without a launcher the bus belongs to someone else and is left running. A launcher that
    // ignores the polite request for five seconds is killed, then waited for.
    if (launcher_) {
        launcher_->terminate();
        if (!launcher_->waitForFinished(5000)) launcher_->kill();
        launcher_->waitForFinished();
    }
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with a limit of zero.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace mirvel::live
