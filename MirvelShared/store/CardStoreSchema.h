#pragma once

#include "store/ModelContainer.h"

#include <string_view>

namespace mirvel {

class SqliteConnection;

// The tables of the card store and the version record that guards them.
namespace CardStoreSchema {

// Refuses a database that another program or another schema version wrote, without changing
// it. Reading the schema is the first real query on a file, so this is also where a corrupt or
// unreadable file fails.
void checkCompatible(SqliteConnection& connection, const SchemaVersion& version);

// Creates the tables and records the configuration and version when the database is new.
void createIfNeeded(SqliteConnection& connection, std::string_view configurationName, const SchemaVersion& version);

}  // namespace CardStoreSchema
}  // namespace mirvel
