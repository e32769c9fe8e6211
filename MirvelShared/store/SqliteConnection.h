#pragma once

#include "store/SqliteStatement.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

struct sqlite3;

namespace mirvel {

// One open SQLite database. Every failure is a PlatformError carrying SQLite's own description.
class SqliteConnection {
public:
    // Opens the file for reading and writing, creating it when it does not exist.
    static SqliteConnection openFile(const std::filesystem::path& file);
    // A private database that lives as long as the connection.
    static SqliteConnection openInMemory();

    void setBusyTimeout(std::chrono::milliseconds timeout);
    // Runs SQL that takes no parameters; outside input never goes through here.
    void execute(std::string_view sql);
    SqliteStatement prepare(std::string_view sql);
    bool isInTransaction() const;

    sqlite3* handle() const { return handle_.get(); }

private:
    struct Closer {
        void operator()(sqlite3* handle) const;
    };
    explicit SqliteConnection(std::unique_ptr<sqlite3, Closer> handle) : handle_(std::move(handle)) {}
    static SqliteConnection open(const std::string& name);

    std::unique_ptr<sqlite3, Closer> handle_;
};

}  // namespace mirvel
