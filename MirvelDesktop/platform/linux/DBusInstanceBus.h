#pragma once

// moc cannot read the C++20 library headers that the process records bring in.
#ifndef Q_MOC_RUN
#include "platform/InstanceBus.h"
#endif

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <string>

namespace mirvel {

// The running copies on the D-Bus session bus. Each copy owns the name
// "<bundle identifier>.instance.pid<process id>"; a copy's process is the one the bus reports
// as that name's owner, taken from the bus's own credentials and only for names owned by this
// user, never from what a peer says about itself. The ownership claim is the broadcast signal
// com.orvath.Mirvel.shortcutOwnershipClaimed (object path /com/orvath/Mirvel) with the
// arguments (bundle identifier, user info a{sv}).
class DBusInstanceBus final : public QObject, public InstanceBus {
    Q_OBJECT

public:
    static constexpr const char* claimObjectPath = "/com/orvath/Mirvel";
    static constexpr const char* claimInterface = "com.orvath.Mirvel";
    static constexpr const char* claimMember = "shortcutOwnershipClaimed";

    explicit DBusInstanceBus(QDBusConnection connection = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DBusInstanceBus() override;

    static std::string instanceName(std::string_view bundleIdentifier, pid_t processIdentifier);

    pid_t ownProcessIdentifier() const override;
    ProcessStart ownProcessStart() const override;
    bool announceInstance(std::string_view bundleIdentifier) override;
    void withdrawInstance(std::string_view bundleIdentifier) override;
    std::vector<RunningProcess> runningCopies(std::string_view bundleIdentifier) const override;
    void postOwnershipClaim(std::string_view bundleIdentifier, pid_t processIdentifier) override;
    void observeOwnershipClaims(std::string_view bundleIdentifier, ClaimHandler handler) override;
    void stopObservingOwnershipClaims() override;

private slots:
    void receiveClaim(const QDBusMessage& message);

private:
    // The process behind a connection or name of this user, held; nothing otherwise.
    std::optional<RunningProcess> processOf(const QString& busName) const;

    QDBusConnection connection_;
    std::string observedBundleIdentifier_;
    ClaimHandler claimHandler_;
};

}  // namespace mirvel
