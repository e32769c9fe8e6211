/*
 * Finds the place of the card store and opens it, on disk or in memory. Both kinds of container go
 * through `prepare`, which sets up the connection, checks it, creates missing tables and only then
 * hands it over to a `ModelContainer`. A failure on the way throws, so a caller never receives a
 * half-prepared container.
 */
#include "store/MirvelPersistenceStack.h"

#include "core/Error.h"
#include "store/CardStoreSchema.h"

#include <cstdlib>
#include <system_error>

namespace mirvel::MirvelPersistenceStack {
namespace {

std::filesystem::path dataHome() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (const char* xdgDataHome = std::getenv("XDG_DATA_HOME"); xdgDataHome != nullptr) {
        std::filesystem::path path(xdgDataHome);
        // An empty value also makes a relative path, so it falls through to `HOME` as well.
        if (path.is_absolute()) return path;
    }
    const char* home = std::getenv("HOME");
    // An empty `HOME` would otherwise give the relative path ".local/share", which depends on the
    // working directory.
    if (home == nullptr || *home == '\0') throw PlatformError("No home folder is set, so the card store has no place.");
    return std::filesystem::path(home) / ".local" / "share";
}

std::shared_ptr<ModelContainer> prepare(SqliteConnection connection, StoreConfiguration configuration) {
    // Set first, so that the statements after it wait for a lock held by another connection.
    connection.setBusyTimeout(busyTimeout);
    CardStoreSchema::checkCompatible(connection, schemaVersion);
    // This comes after the check because switching to WAL changes the file, and a refused file
    // must stay as it was. It comes before `createIfNeeded` because SQLite cannot enter WAL mode
    // inside a transaction. An in-memory database does not support WAL.
    if (!configuration.isStoredInMemoryOnly) connection.execute("PRAGMA journal_mode = WAL");
    CardStoreSchema::createIfNeeded(connection, configurationName, schemaVersion);
    return std::make_shared<ModelContainer>(std::move(configuration), schemaVersion, std::move(connection));
}

}  // namespace

std::filesystem::path defaultStoreFile() {
    const auto folder = dataHome() / "mirvel";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code is tested and not the return value, which is also false when the folder
    // already exists.
    if (error) throw PlatformError(error.message());
    return folder / (std::string(configurationName) + ".sqlite");
}

std::shared_ptr<ModelContainer> makeContainer(const std::filesystem::path& storeFile) {
    StoreConfiguration configuration{
        .name = std::string(configurationName),
        .isStoredInMemoryOnly = false,
        .storeFile = storeFile,
    };
    return prepare(SqliteConnection::openFile(storeFile), std::move(configuration));
}

std::shared_ptr<ModelContainer> makeInMemoryContainer() {
    StoreConfiguration configuration{
        .name = std::string(configurationName),
        .isStoredInMemoryOnly = true,
    };
    return prepare(SqliteConnection::openInMemory(), std::move(configuration));
}

}  // namespace mirvel::MirvelPersistenceStack
