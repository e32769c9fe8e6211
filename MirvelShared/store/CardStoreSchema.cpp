/*
 * Decides whether a database may be used as the card store, and lays out the tables in a new one.
 * A database is sorted into empty, card store or foreign by its table names alone, and a card
 * store must then carry exactly the expected version text. `checkCompatible` only reads;
 * `createIfNeeded` repeats that check under a write lock before it creates anything. The version
 * row is written in the same transaction as the tables, so no other connection finds tables
 * without it.
 */
#include "store/CardStoreSchema.h"

#include "store/CardStoreError.h"
#include "store/SqliteConnection.h"
#include "store/SqliteTransaction.h"

#include <optional>
#include <string>

namespace mirvel::CardStoreSchema {
namespace {

// The SQL texts below spell this table name out again. Changing it in one place only would make
// `databaseKind` take an existing store for a foreign database.
constexpr std::string_view metadataTable = "StoreMetadata";
constexpr std::string_view schemaVersionKey = "schemaVersion";
constexpr std::string_view configurationNameKey = "configurationName";

// No foreign key links `ReviewRecord.cardID` to a card, so the database does not remove a review
// along with its card. The two indexes serve the queries that order by `createdAt` and filter by
// `dueDate`.
constexpr std::string_view createTables = R"sql(
CREATE TABLE StoreMetadata (
    key TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL
);
CREATE TABLE ScenarioCardRecord (
    id TEXT NOT NULL UNIQUE,
    headlinePhrase TEXT NOT NULL,
    explanation TEXT NOT NULL,
    usageNote TEXT NOT NULL,
    toneRegisterNote TEXT NOT NULL,
    sourceTypeRawValue TEXT NOT NULL,
    sourceText TEXT NOT NULL,
    rewrittenText TEXT,
    sourceAppHint TEXT,
    sourcePageHint TEXT,
    createdAt REAL NOT NULL,
    userNote TEXT,
    examplesData BLOB NOT NULL
);
CREATE INDEX ScenarioCardRecord_createdAt ON ScenarioCardRecord (createdAt);
CREATE TABLE ReviewRecord (
    cardID TEXT NOT NULL UNIQUE,
    intervalDays INTEGER NOT NULL,
    dueDate REAL NOT NULL,
    lastReviewedAt REAL,
    easeHistoryData BLOB NOT NULL
);
CREATE INDEX ReviewRecord_dueDate ON ReviewRecord (dueDate);
)sql";

enum class DatabaseKind { empty, cardStore, foreign };

DatabaseKind databaseKind(SqliteConnection& connection) {
    auto tables = connection.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'");
    bool hasTables = false;
    while (tables.step()) {
        if (tables.textColumn(0) == metadataTable) return DatabaseKind::cardStore;
        // The loop goes on after a foreign name, because the metadata table may come later in the
        // listing.
        hasTables = true;
    }
    return hasTables ? DatabaseKind::foreign : DatabaseKind::empty;
}

std::optional<std::string> metadataValue(SqliteConnection& connection, std::string_view key) {
    auto query = connection.prepare("SELECT value FROM StoreMetadata WHERE key = ?1");
    query.bindText(1, key);
    if (!query.step()) return std::nullopt;
    return query.textColumn(0);
}

void insertMetadata(SqliteConnection& connection, std::string_view key, std::string_view value) {
    auto insert = connection.prepare("INSERT INTO StoreMetadata (key, value) VALUES (?1, ?2)");
    insert.bindText(1, key).bindText(2, value).run();
}

}  // namespace

void checkCompatible(SqliteConnection& connection, const SchemaVersion& version) {
    switch (databaseKind(connection)) {
    case DatabaseKind::empty:
        return;
    case DatabaseKind::foreign:
        throw CardStoreError::notACardStore();
    case DatabaseKind::cardStore:
        break;
    }
    const auto stored = metadataValue(connection, schemaVersionKey);
    // A metadata table without a version row is treated as another program's, since the table name
    // alone proves too little.
    if (!stored) throw CardStoreError::notACardStore();
    // The whole text must match: a store marked "1.0.1" is refused by version 1.0.0, as there is
    // no migration or partial compatibility here.
    if (*stored != version.text()) throw CardStoreError::unsupportedSchemaVersion(*stored);
}

void createIfNeeded(SqliteConnection& connection, std::string_view configurationName, const SchemaVersion& version) {
    // Immediate mode takes the write lock at the start, so no other connection can create the
    // tables between the check below and the creation.
    SqliteTransaction transaction(connection, SqliteTransaction::Mode::immediate);
    // Another copy of Mirvel may have created the store since the check; look again under the lock.
    checkCompatible(connection, version);
    // The store already exists and nothing was written, so there is nothing to commit.
    if (databaseKind(connection) != DatabaseKind::empty) return;
    connection.execute(createTables);
    insertMetadata(connection, configurationNameKey, configurationName);
    insertMetadata(connection, schemaVersionKey, version.text());
    transaction.commit();
}

}  // namespace mirvel::CardStoreSchema
