#pragma once

#include <libsecret/secret.h>

namespace mirvel {

// libsecret's entry points, loaded on the first use of the credential store instead of at start:
// libsecret and GLib's D-Bus and I/O library with the block-device, mount and SELinux libraries
// it pulls in are a fifth of the program's libraries and several milliseconds of its start,
// before its icon is even in the tray.
struct SecretLibrary {
    decltype(&secret_password_lookup_sync) password_lookup_sync;
    decltype(&secret_password_store_sync) password_store_sync;
    decltype(&secret_password_clear_sync) password_clear_sync;
    decltype(&secret_password_free) password_free;
    // GLib's D-Bus errors, from the I/O library libsecret brings in.
    decltype(&g_dbus_error_quark) dbus_error_quark;
    decltype(&g_dbus_error_strip_remote_error) dbus_error_strip_remote_error;

    // The library, loaded by the first call and kept for the life of the process; throws a
    // PlatformError when it cannot be loaded.
    static const SecretLibrary& shared();
};

}  // namespace mirvel
