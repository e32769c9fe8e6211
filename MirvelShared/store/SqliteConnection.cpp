#include "store/SqliteConnection.h"

#include "core/Error.h"

#include <sqlite3.h>

#include <string>

namespace mirvel {

void SqliteConnection::Closer::operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }

SqliteConnection SqliteConnection::open(const std::string& name) {
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands back a handle even when opening fails; it carries the error text.
    std::unique_ptr<sqlite3, Closer> handle(raw);
    if (result != SQLITE_OK) {
        throw PlatformError(handle ? sqlite3_errmsg(handle.get()) : sqlite3_errstr(result));
    }
    sqlite3_extended_result_codes(handle.get(), 1);
    return SqliteConnection(std::move(handle));
}

SqliteConnection SqliteConnection::openFile(const std::filesystem::path& file) {
    // An absolute path can never be read as a "file:" URI or as the in-memory name.
    return open(std::filesystem::absolute(file).string());
}

SqliteConnection SqliteConnection::openInMemory() { return open(":memory:"); }

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(handle(), static_cast<int>(timeout.count()));
}

void SqliteConnection::execute(std::string_view sql) {
    const std::string statement(sql);
    if (sqlite3_exec(handle(), statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw PlatformError(sqlite3_errmsg(handle()));
    }
}

SqliteStatement SqliteConnection::prepare(std::string_view sql) { return SqliteStatement(handle(), sql); }

bool SqliteConnection::isInTransaction() const { return sqlite3_get_autocommit(handle()) == 0; }

}  // namespace mirvel
