/*
 * Looks up libsecret's functions by name at run time and gives every caller the same filled table,
 * with the two GLib D-Bus entries resolved through the same library object.
 */
#include "platform/linux/SecretLibrary.h"

#include "core/DynamicLibrary.h"

namespace mirvel {
namespace {

SecretLibrary load() {
    const DynamicLibrary library("libsecret-1.so.0");
    SecretLibrary secret{};
    library.resolve("secret_password_lookup_sync", secret.password_lookup_sync);
    library.resolve("secret_password_store_sync", secret.password_store_sync);
    library.resolve("secret_password_clear_sync", secret.password_clear_sync);
    library.resolve("secret_password_free", secret.password_free);
    library.resolve("g_dbus_error_quark", secret.dbus_error_quark);
    library.resolve("g_dbus_error_strip_remote_error", secret.dbus_error_strip_remote_error);
    return secret;
}

}  // namespace

const SecretLibrary& SecretLibrary::shared() {
    // Initialised once even when threads race; if loading throws, the next call tries again.
    static const SecretLibrary library = load();
    return library;
}

}  // namespace mirvel
