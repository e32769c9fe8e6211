#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace mirvel {

// One prepared statement. Values only ever reach SQL through the bind functions; parameter and
// column indices count from 1 and 0 as in SQLite. Failures are PlatformErrors with SQLite's text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, std::string_view sql);

    SqliteStatement& bindInteger(int index, std::int64_t value);
    SqliteStatement& bindReal(int index, double value);
    SqliteStatement& bindText(int index, std::string_view value);
    SqliteStatement& bindOptionalText(int index, const std::optional<std::string_view>& value);
    SqliteStatement& bindOptionalReal(int index, const std::optional<double>& value);
    SqliteStatement& bindBlob(int index, std::string_view bytes);

    // Advances to the next row: true while a row is ready, false when done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready to run again, with every parameter unbound.
    void reset();

    bool isNull(int column) const;
    std::int64_t integerColumn(int column) const;
    double realColumn(int column) const;
    std::string textColumn(int column) const;
    // The text without a copy, valid until the statement steps or resets.
    std::string_view textColumnView(int column) const;
    std::optional<std::string> optionalTextColumn(int column) const;
    std::optional<double> optionalRealColumn(int column) const;
    std::string blobColumn(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    void check(int result) const;

    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace mirvel
