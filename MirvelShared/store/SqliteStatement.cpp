/*
 * Wraps one prepared SQLite statement, from compiling through binding and stepping to reading
 * columns. The usual order is to bind, call `step` until it returns false or `run` when no rows
 * are wanted, and `reset` before using the statement again. Column readers apply to the row that
 * `step` has just reached. As in SQLite itself, parameters are numbered from 1 and columns from 0.
 */
#include "store/SqliteStatement.h"

#include "core/Error.h"

#include <sqlite3.h>

namespace mirvel {

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStatement::SqliteStatement(sqlite3* connection, std::string_view sql) : connection_(connection) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed explicitly, so `sql` need not end in a zero byte. The persistent flag
    // tells SQLite that the statement will be kept and reused. Only the first statement in the
    // text is compiled.
    const int result = sqlite3_prepare_v3(connection, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement_.reset(raw);
    check(result);
}

// The message belongs to the connection's most recent call, so this must run before any other call
// on that connection. The connection must outlive the statement, which only borrows it.
void SqliteStatement::check(int result) const {
    if (result != SQLITE_OK) throw PlatformError(sqlite3_errmsg(connection_));
}

SqliteStatement& SqliteStatement::bindInteger(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_.get(), index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bindReal(int index, double value) {
    check(sqlite3_bind_double(statement_.get(), index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, std::string_view value) {
    // `SQLITE_TRANSIENT` makes SQLite copy the bytes during the call, so the caller's buffer may
    // go away before `step`.
    check(sqlite3_bind_text64(statement_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::bindOptionalText(int index, const std::optional<std::string_view>& value) {
    if (value) return bindText(index, *value);
    check(sqlite3_bind_null(statement_.get(), index));
    return *this;
}

SqliteStatement& SqliteStatement::bindOptionalReal(int index, const std::optional<double>& value) {
    if (value) return bindReal(index, *value);
    check(sqlite3_bind_null(statement_.get(), index));
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes) {
    // A zero-length blob still has to read back as data, not as NULL.
    if (bytes.empty()) {
        check(sqlite3_bind_zeroblob(statement_.get(), index, 0));
    } else {
        check(sqlite3_bind_blob64(statement_.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    }
    return *this;
}

// True means a row is ready to read, false that the statement has finished; any other result
// throws.
bool SqliteStatement::step() {
    const int result = sqlite3_step(statement_.get());
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw PlatformError(sqlite3_errmsg(connection_));
}

void SqliteStatement::run() {
    while (step()) {
    }
}

// The result of `sqlite3_reset` repeats the error of the last step, which `step` has already
// thrown. Resetting keeps the bound values, so they are cleared separately; a parameter left
// unbound next time is then NULL and not a value from the previous use.
void SqliteStatement::reset() {
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

std::int64_t SqliteStatement::integerColumn(int column) const { return sqlite3_column_int64(statement_.get(), column); }

double SqliteStatement::realColumn(int column) const { return sqlite3_column_double(statement_.get(), column); }

std::string SqliteStatement::textColumn(int column) const { return std::string(textColumnView(column)); }

// The view points into SQLite's own memory and ends with the next step, reset or finalisation, or
// when the column is converted to another type. Use `textColumn` for a copy that lasts.
std::string_view SqliteStatement::textColumnView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    if (text == nullptr) return {};
    // The byte count is asked for after the text, so that it measures the UTF-8 form just
    // produced.
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

std::optional<std::string> SqliteStatement::optionalTextColumn(int column) const {
    if (isNull(column)) return std::nullopt;
    return textColumn(column);
}

std::optional<double> SqliteStatement::optionalRealColumn(int column) const {
    // SQLite reads NULL as 0.0, so the type has to be checked first to tell a missing value from a
    // real zero.
    if (isNull(column)) return std::nullopt;
    return realColumn(column);
}

std::string SqliteStatement::blobColumn(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both read as an
    // empty string here; `isNull` tells them apart.
    if (bytes == nullptr) return {};
    return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

}  // namespace mirvel
