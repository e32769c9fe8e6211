#pragma once

#include "store/SqliteStatement.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirvel {

class SqliteConnection;

// Prepares each distinct SQL text once per connection and lends the statement out; the lease
// resets it when returned, so no read stays open between operations.
class SqliteStatementCache {
public:
    class Lease {
    public:
        explicit Lease(SqliteStatement& statement) : statement_(&statement) {}
        ~Lease() { statement_->reset(); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        SqliteStatement* operator->() const { return statement_; }
        SqliteStatement& operator*() const { return *statement_; }

    private:
        SqliteStatement* statement_;
    };

    explicit SqliteStatementCache(SqliteConnection& connection) : connection_(&connection) {}

    Lease acquire(std::string_view sql);

private:
    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
    };

    SqliteConnection* connection_;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>, SqlHash, std::equal_to<>> statements_;
};

}  // namespace mirvel
