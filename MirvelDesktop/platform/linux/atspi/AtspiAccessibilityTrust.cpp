#include "platform/linux/atspi/AtspiAccessibilityTrust.h"

#include "core/Error.h"
#include "platform/linux/atspi/ToolkitAccessibilitySetting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <X11/Xlib.h>

#include <memory>

namespace mirvel {

namespace {

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString enabledProperty = QStringLiteral("IsEnabled");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

AtspiAccessibilityTrust::AtspiAccessibilityTrust(PreferencesStore* grants, std::chrono::milliseconds callTimeout)
    : grants_(grants), callTimeout_(callTimeout) {
    // Toolkits look at the bus when they start; turning it on before the user's next
    // applications start is what makes a grant from an earlier session still hold.
    if (grants_ && grants_->boolean(grantedKey) == true) enableAccessibilityBus();
}

bool AtspiAccessibilityTrust::isProcessTrusted() const {
    return hasDisplayWithXTest() && isAccessibilityBusEnabledOrAbsent();
}

bool AtspiAccessibilityTrust::hasDisplayWithXTest() const {
    // The display of a session does not come and go, so it is looked at once.
    if (!displayWithXTest_) {
        const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
        int opcode = 0;
        int event = 0;
        int error = 0;
        displayWithXTest_ = display && XQueryExtension(display.get(), "XTEST", &opcode, &event, &error);
    }
    return *displayWithXTest_;
}

bool AtspiAccessibilityTrust::isAccessibilityBusEnabledOrAbsent() const {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto* daemon = bus.interface();
    if (!daemon->isServiceRegistered(busService).value() &&
        !daemon->activatableServiceNames().value().contains(busService))
        return true;
    auto get = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Get"));
    get << statusInterface << enabledProperty;
    const auto reply = bus.call(get, QDBus::Block, static_cast<int>(callTimeout_.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

void AtspiAccessibilityTrust::requestTrustWithPrompt() {
    enableAccessibilityBus();
    ToolkitAccessibilitySetting::turnOn();
    if (!grants_) return;
    try {
        grants_->setValue(grantedKey, true);
    } catch (const PlatformError&) {
        // The grant still holds for this session; only the next one will have to ask again.
    }
}

void AtspiAccessibilityTrust::enableAccessibilityBus() const {
    auto set = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Set"));
    set << statusInterface << enabledProperty << QVariant::fromValue(QDBusVariant(true));
    // Waiting for the answer keeps the trust check that follows from racing the change.
    QDBusConnection::sessionBus().call(set, QDBus::Block, static_cast<int>(callTimeout_.count()));
}

}  // namespace mirvel
