// A process that is no copy of Mirvel but announces itself as one on the session bus, as any
// program of the user could: it owns the instance name of its own process id, and with --claim
// it also claims the global shortcut in its own name. It prints "announced" (and "claimed"), then
// runs until it is stopped.
#include "platform/BundleIdentity.h"
#include "platform/linux/DBusInstanceBus.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    mirvel::DBusInstanceBus bus;
    if (!bus.announceInstance(mirvel::bundleIdentifier)) return 1;
    std::puts("announced");
    if (application.arguments().contains(QStringLiteral("--claim"))) {
        bus.postOwnershipClaim(mirvel::bundleIdentifier, bus.ownProcessIdentifier());
        std::puts("claimed");
    }
    std::fflush(stdout);
    return QCoreApplication::exec();
}
