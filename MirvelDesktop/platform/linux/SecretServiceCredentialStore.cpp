#include "platform/linux/SecretServiceCredentialStore.h"

#include "platform/BundleIdentity.h"
#include "platform/CredentialStoreError.h"
#include "platform/linux/SecretLibrary.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

#include <memory>
#include <string>

namespace mirvel {
namespace {

constexpr const char* nameAttribute = "name";
constexpr const char* secretServiceName = "org.freedesktop.secrets";

SecretSchema apiKeySchemaNamed(const char* schemaName) {
    return {schemaName,
            SECRET_SCHEMA_NONE,
            {
                {nameAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
                {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
            },
            0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

const SecretSchema& apiKeySchema() {
    static const std::string schemaName = std::string(bundleIdentifier) + ".APIKey";
    static const SecretSchema schema = apiKeySchemaNamed(schemaName.c_str());
    return schema;
}

// The schema of the keys stored while the application id was "com.orvath.mirvel.mac". A key
// found only there is moved under the current schema when it is first read.
const SecretSchema& earlierAPIKeySchema() {
    static const SecretSchema schema = apiKeySchemaNamed("com.orvath.mirvel.mac.APIKey");
    return schema;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorDeleter>;

struct PasswordDeleter {
    void operator()(gchar* password) const { SecretLibrary::shared().password_free(password); }
};
using PasswordHandle = std::unique_ptr<gchar, PasswordDeleter>;

// Why a call failed, in words a person can act on: a session without any Secret Service (a
// window manager started without a keyring daemon) is told as such; anything else in the
// platform's own words. Never the secret.
std::string reason(GError* error) {
    if (error == nullptr) return "The keyring did not accept the request";
    const SecretLibrary& library = SecretLibrary::shared();
    if (error->domain == library.dbus_error_quark()) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_FAILED: return "No keyring is available";
        default: break;
        }
    }
    // A D-Bus error's text starts with the error's name, which says nothing to a person.
    library.dbus_error_strip_remote_error(error);
    return error->message;
}

[[noreturn]] void fail(std::string_view action, GError* rawError) {
    const ErrorHandle error(rawError);
    const std::string why = reason(error.get());
    throw CredentialStoreError("Mirvel could not " + std::string(action) + " the secure credential store: " + why + ".",
                               why);
}

// The watch of the Secret Service's bus name, for as long as it is kept.
class BusNameWatch final : public CredentialStore::AppearanceWatch {
public:
    explicit BusNameWatch(std::function<void()> appeared)
        : watcher_(QString::fromLatin1(secretServiceName), QDBusConnection::sessionBus(),
                   QDBusServiceWatcher::WatchForRegistration) {
        QObject::connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, &watcher_,
                         [appeared = std::move(appeared)] { appeared(); });
    }

private:
    QDBusServiceWatcher watcher_;
};

std::optional<std::string> lookup(const SecretSchema& schema, const std::string& name) {
    const SecretLibrary& library = SecretLibrary::shared();
    GError* error = nullptr;
    const PasswordHandle password(
        library.password_lookup_sync(&schema, nullptr, &error, nameAttribute, name.c_str(), nullptr));
    if (error != nullptr) fail("read", error);
    if (!password) return std::nullopt;
    return std::string(password.get());
}

void store(const SecretSchema& schema, const std::string& name, const std::string& secret) {
    const std::string label = "Mirvel API key (" + name + ")";
    const SecretLibrary& library = SecretLibrary::shared();
    GError* error = nullptr;
    const gboolean stored = library.password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &error, nameAttribute, name.c_str(),
                                                       nullptr);
    if (error != nullptr || !stored) fail("write to", error);
}

void clear(const SecretSchema& schema, const std::string& name) {
    GError* error = nullptr;
    SecretLibrary::shared().password_clear_sync(&schema, nullptr, &error, nameAttribute, name.c_str(), nullptr);
    if (error != nullptr) fail("remove an entry from", error);
}

// The earlier item goes only once the current schema holds the key, so that a failure on the
// way loses nothing: the key is read all the same, and the next read moves it. Whether it moved.
bool moveToCurrentSchema(const std::string& name, const std::string& secret) {
    try {
        store(apiKeySchema(), name, secret);
        clear(earlierAPIKeySchema(), name);
        return true;
    } catch (const CredentialStoreError&) {
        return false;
    }
}

}  // namespace

std::optional<std::string> SecretServiceCredentialStore::read(std::string_view name) const {
    const std::string nameText(name);
    std::lock_guard lock(mutex_);
    if (auto secret = lookup(apiKeySchema(), nameText)) return secret;
    if (earlierSchemaSettled_.contains(nameText)) return std::nullopt;
    auto earlier = lookup(earlierAPIKeySchema(), nameText);
    if (!earlier || moveToCurrentSchema(nameText, *earlier)) earlierSchemaSettled_.insert(nameText);
    return earlier;
}

void SecretServiceCredentialStore::write(std::string_view name, std::string_view secret) {
    std::lock_guard lock(mutex_);
    store(apiKeySchema(), std::string(name), std::string(secret));
}

void SecretServiceCredentialStore::remove(std::string_view name) {
    const std::string nameText(name);
    std::lock_guard lock(mutex_);
    clear(apiKeySchema(), nameText);
    // A key never read since the application id changed would otherwise come back on the next read.
    clear(earlierAPIKeySchema(), nameText);
}

std::unique_ptr<CredentialStore::AppearanceWatch> SecretServiceCredentialStore::watchAppearance(
    std::function<void()> appeared) {
    return std::make_unique<BusNameWatch>(std::move(appeared));
}

}  // namespace mirvel
