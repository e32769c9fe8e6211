/*
 * Gives each copy a bus name made from its process id, finds the running copies by listing the
 * names that share the prefix, and carries ownership claims between them as broadcast signals. A
 * bus name counts for nothing until processOf has turned it into a held process of this user; the
 * list of copies and the sender of a claim both go through that step. One claim handler is kept at
 * a time, together with the identifier it was registered for, because the subscription can only be
 * removed with the same match it was made with.
 */
#include "platform/linux/DBusInstanceBus.h"

#include "platform/linux/PidfdProcessHandle.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QVariantMap>

#include <unistd.h>

namespace mirvel {
namespace {

QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Must stay the leading part of what instanceName builds, since runningCopies finds copies by this
// text alone. For "a.b" it gives "a.b.instance.", which "a.b.instance.pid42" starts with.
QString instancePrefix(std::string_view bundleIdentifier) { return qtText(bundleIdentifier) + QStringLiteral(".instance."); }

// Every integer type becomes a 64-bit integer, so a reader need not know which width the sender
// chose: the int that postOwnershipClaim sends arrives as std::int64_t. Types not listed give
// nothing.
std::optional<AnnouncementValue> announcementValue(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: return value.toString().toStdString();
    default: return std::nullopt;
    }
}

// Nothing when the second argument is missing or is no map, which differs from an empty map. An
// entry whose value has an unsupported type is left out on its own, and the others are kept.
std::optional<std::map<std::string, AnnouncementValue>> userInfoOf(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || !arguments[1].canConvert<QDBusArgument>()) return std::nullopt;
    const auto argument = arguments[1].value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::MapType) return std::nullopt;
    const auto entries = qdbus_cast<QVariantMap>(argument);
    std::map<std::string, AnnouncementValue> userInfo;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (auto value = announcementValue(entry.value())) userInfo.emplace(entry.key().toStdString(), std::move(*value));
    }
    return userInfo;
}

}  // namespace

DBusInstanceBus::DBusInstanceBus(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {}

DBusInstanceBus::~DBusInstanceBus() { stopObservingOwnershipClaims(); }

std::string DBusInstanceBus::instanceName(std::string_view bundleIdentifier, pid_t processIdentifier) {
    return std::string(bundleIdentifier) + ".instance.pid" + std::to_string(processIdentifier);
}

pid_t DBusInstanceBus::ownProcessIdentifier() const { return ::getpid(); }

ProcessStart DBusInstanceBus::ownProcessStart() const {
    const auto own = holdProcess(::getpid());
    return own ? own->start : ProcessStart{0, ::getpid()};
}

bool DBusInstanceBus::announceInstance(std::string_view bundleIdentifier) {
    if (!connection_.isConnected()) return false;
    return connection_.registerService(qtText(instanceName(bundleIdentifier, ownProcessIdentifier())));
}

void DBusInstanceBus::withdrawInstance(std::string_view bundleIdentifier) {
    if (connection_.isConnected()) connection_.unregisterService(qtText(instanceName(bundleIdentifier, ownProcessIdentifier())));
}

// Takes a well-known name, as from runningCopies, or a connection's unique name, as from
// receiveClaim. The owner is read before the process is held and again after. If the owner ":1.7"
// with process 4100 ends in between, the second reply no longer says ":1.7", so a process that has
// since been given the id 4100 is not returned.
std::optional<RunningProcess> DBusInstanceBus::processOf(const QString& busName) const {
    QDBusConnectionInterface* bus = connection_.interface();
    const auto owner = bus->serviceOwner(busName);
    const auto user = bus->serviceUid(busName);
    const auto processIdentifier = bus->servicePid(busName);
    if (!owner.isValid() || !user.isValid() || !processIdentifier.isValid() || user.value() != ::getuid()) {
        return std::nullopt;
    }
    auto process = holdProcess(static_cast<pid_t>(processIdentifier.value()));
    // The name still belongs to the same connection once the process is held: the hold is on
    // the process that owns it, not on one that took over its id after it ended.
    if (!process || bus->serviceOwner(busName).value() != owner.value()) return std::nullopt;
    return process;
}

std::vector<RunningProcess> DBusInstanceBus::runningCopies(std::string_view bundleIdentifier) const {
    std::vector<RunningProcess> copies;
    if (!connection_.isConnected()) return copies;
    const QString prefix = instancePrefix(bundleIdentifier);
    // A failed reply yields an empty list, so a bus error looks the same as no copies. A name can
    // also vanish after it was listed; processOf then gives nothing and the name is passed over.
    // This process is in the result too once it has announced itself.
    const QStringList names = connection_.interface()->registeredServiceNames().value();
    for (const QString& name : names) {
        if (!name.startsWith(prefix)) continue;
        if (auto process = processOf(name)) copies.push_back(std::move(*process));
    }
    return copies;
}

void DBusInstanceBus::postOwnershipClaim(std::string_view bundleIdentifier, pid_t processIdentifier) {
    if (!connection_.isConnected()) return;
    QDBusMessage claim = QDBusMessage::createSignal(QString::fromLatin1(claimObjectPath), QString::fromLatin1(claimInterface),
                                                    QString::fromLatin1(claimMember));
    // The identifier goes first and as plain text because observers have the bus match on the
    // first argument.
    claim << qtText(bundleIdentifier) << QVariantMap{{QStringLiteral("pid"), static_cast<int>(processIdentifier)}};
    connection_.send(claim);
}

void DBusInstanceBus::observeOwnershipClaims(std::string_view bundleIdentifier, ClaimHandler handler) {
    // The old subscription goes first, while its identifier is still stored; overwriting that
    // would leave a match that can no longer be removed. Without a connection no handler is kept,
    // so a later stop has nothing to undo.
    stopObservingOwnershipClaims();
    if (!connection_.isConnected()) return;
    observedBundleIdentifier_ = bundleIdentifier;
    claimHandler_ = std::move(handler);
    // The empty service name accepts claims from any sender. The slot takes the whole message
    // because it needs the sender's connection name as well as the arguments.
    connection_.connect(QString(), QString::fromLatin1(claimObjectPath), QString::fromLatin1(claimInterface),
                        QString::fromLatin1(claimMember), {qtText(bundleIdentifier)}, QString(), this,
                        SLOT(receiveClaim(QDBusMessage)));
}

void DBusInstanceBus::stopObservingOwnershipClaims() {
    if (!claimHandler_) return;
    connection_.disconnect(QString(), QString::fromLatin1(claimObjectPath), QString::fromLatin1(claimInterface),
                           QString::fromLatin1(claimMember), {qtText(observedBundleIdentifier_)}, QString(), this,
                           SLOT(receiveClaim(QDBusMessage)));
    // Cleared only after the disconnect, which needs the stored identifier to name the same match.
    claimHandler_ = nullptr;
    observedBundleIdentifier_.clear();
}

void DBusInstanceBus::receiveClaim(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The bus matches the first argument already; a sender's own filter may not.
    if (!claimHandler_ || arguments.isEmpty() || arguments[0].toString() != qtText(observedBundleIdentifier_)) return;
    // The handler may stop or replace the observation while it runs, which would destroy the
    // stored function in mid-call; the copy keeps it alive until it returns.
    const ClaimHandler handler = claimHandler_;
    // The claim is delivered even when its user info or its sender's process could not be
    // established; either is then empty, and the handler has to allow for that.
    handler(OwnershipClaim{userInfoOf(message), processOf(message.service())});
}

}  // namespace mirvel
