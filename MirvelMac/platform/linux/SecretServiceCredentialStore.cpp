/*
 * Keeps API keys in the desktop's secret service through libsecret's blocking calls. Each entry is
 * found by the schema, named after the bundle identifier, and by its one attribute, the key's
 * name. Reading, writing and removing hold the same mutex for the length of the call, and a
 * failure leaves through fail as a PlatformError.
 */
#include "platform/linux/SecretServiceCredentialStore.h"

#include "core/Error.h"
#include "platform/BundleIdentity.h"

#include <libsecret/secret.h>

#include <memory>
#include <string>

namespace mirvel {
namespace {

constexpr const char* nameAttribute = "name";

const SecretSchema& apiKeySchema() {
    // The schema holds a bare pointer into this string, so the string is static too and has to be
    // initialized first.
    static const std::string schemaName = std::string(bundleIdentifier) + ".APIKey";
    static const SecretSchema schema = {
        schemaName.c_str(),
        SECRET_SCHEMA_NONE,
        {
            {nameAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return schema;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorDeleter>;

// The secret service library's own free function clears the password's memory before releasing it,
// which a plain g_free would not do.
struct PasswordDeleter {
    void operator()(gchar* password) const { secret_password_free(password); }
};
using PasswordHandle = std::unique_ptr<gchar, PasswordDeleter>;

// The platform's own description, never the secret.
[[noreturn]] void fail(std::string_view action, GError* rawError) {
    // Takes ownership first, so the error is freed when the throw unwinds. A null error is allowed
    // and gives a message that ends in a full stop.
    const ErrorHandle error(rawError);
    std::string message = "Mirvel could not " + std::string(action) + " the secure credential store";
    message += error ? ": " + std::string(error->message) : ".";
    throw PlatformError(message);
}

}  // namespace

std::optional<std::string> SecretServiceCredentialStore::read(std::string_view name) const {
    const std::string nameText(name);
    std::lock_guard lock(mutex_);
    GError* error = nullptr;
    const PasswordHandle password(
        secret_password_lookup_sync(&apiKeySchema(), nullptr, &error, nameAttribute, nameText.c_str(), nullptr));
    if (error != nullptr) fail("read", error);
    // A null password without an error means that no entry has this name, which is an ordinary
    // answer and not a failure.
    if (!password) return std::nullopt;
    return std::string(password.get());
}

void SecretServiceCredentialStore::write(std::string_view name, std::string_view secret) {
    const std::string nameText(name);
    const std::string secretText(secret);
    const std::string label = "Mirvel API key (" + nameText + ")";
    std::lock_guard lock(mutex_);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(&apiKeySchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secretText.c_str(), nullptr, &error, nameAttribute,
                                                       nameText.c_str(), nullptr);
    if (error != nullptr || !stored) fail("write to", error);
}

void SecretServiceCredentialStore::remove(std::string_view name) {
    const std::string nameText(name);
    std::lock_guard lock(mutex_);
    GError* error = nullptr;
    secret_password_clear_sync(&apiKeySchema(), nullptr, &error, nameAttribute, nameText.c_str(), nullptr);
    // The call's own result is not consulted: it is also false when nothing matched, and removing
    // a name that is not stored counts as done.
    if (error != nullptr) fail("remove an entry from", error);
}

}  // namespace mirvel
