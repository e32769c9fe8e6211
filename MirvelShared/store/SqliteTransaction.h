#pragma once

namespace mirvel {

class SqliteConnection;

// One transaction on a connection. Unless committed, it is rolled back when it goes out of
// scope, so an operation that fails part-way leaves the database as it was.
class SqliteTransaction {
public:
    enum class Mode {
        // Reads: one consistent snapshot, no write lock.
        deferred,
        // Writes: takes the write lock at once, waiting up to the busy time-out for it.
        immediate,
    };

    SqliteTransaction(SqliteConnection& connection, Mode mode);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteConnection& connection_;
    bool finished_ = false;
};

}  // namespace mirvel
