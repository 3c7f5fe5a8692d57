#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The small stores' way with SQLite: a failed call throws StoreError with SQLite's message, and a
// prepared statement is closed on every path out.
void checkSqlite(sqlite3* db, int rc, const char* what);

// Opens (making when missing) the database file in WAL mode and runs the schema's statements.
sqlite3* openSqlite(const std::string& path, const char* schema, const char* what);
// A read-only connection to a database openSqlite made: in WAL mode it reads the last commit while
// a write is under way.
sqlite3* openSqliteReader(const std::string& path);

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void text(int index, const std::string& value);
    void integer(int index, std::int64_t value);
    std::string column(int index) const;
    std::int64_t integerColumn(int index) const;
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace server
