#pragma once

#include "store/SqliteConnection.h"

#include <filesystem>
#include <string>

namespace mirvel {

struct SchemaVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    // "1.0.0"
    std::string text() const;
    bool operator==(const SchemaVersion&) const = default;
};

// How a store is kept. There is no shared group container and no cloud database on this
// platform: every store is private and local.
struct StoreConfiguration {
    std::string name;
    bool isStoredInMemoryOnly = false;
    bool allowsSave = true;
    // The file of an on-disk store; empty in memory.
    std::filesystem::path storeFile;

    bool operator==(const StoreConfiguration&) const = default;
};

// An open card store, kept for the life of the process; contexts are created on it.
class ModelContainer {
public:
    ModelContainer(StoreConfiguration configuration, SchemaVersion schemaVersion, SqliteConnection connection)
        : configuration_(std::move(configuration)), schemaVersion_(schemaVersion), connection_(std::move(connection)) {}

    const StoreConfiguration& configuration() const { return configuration_; }
    const SchemaVersion& schemaVersion() const { return schemaVersion_; }
    SqliteConnection& connection() { return connection_; }

private:
    StoreConfiguration configuration_;
    SchemaVersion schemaVersion_;
    SqliteConnection connection_;
};

}  // namespace mirvel
