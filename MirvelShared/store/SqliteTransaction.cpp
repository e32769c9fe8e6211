#include "store/SqliteTransaction.h"

#include "store/SqliteConnection.h"

namespace mirvel {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, Mode mode) : connection_(connection) {
    connection_.execute(mode == Mode::immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

SqliteTransaction::~SqliteTransaction() {
    // Some failures (a full disk, an I/O error) already rolled the transaction back.
    if (finished_ || !connection_.isInTransaction()) return;
    try {
        connection_.execute("ROLLBACK");
    } catch (...) {
        // Nothing more can be done: SQLite discards the open transaction when the connection closes.
    }
}

void SqliteTransaction::commit() {
    connection_.execute("COMMIT");
    finished_ = true;
}

}  // namespace mirvel
