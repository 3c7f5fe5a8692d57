/*
 * Opens SQLite connections and wraps prepared statements, turning failed opens and prepares into
 * StoreError. The caller owns a returned connection and has to close it. A statement is prepared
 * in its constructor, bound through text and integer, stepped by its user through the public stmt,
 * read through the column methods and finalized in the destructor, which must run before the
 * connection closes.
 */
#include "server/core/SqliteStatement.h"

#include <sqlite3.h>

#include "server/core/PlayerStore.h"

namespace server {

// Row and done pass as well, so a step's result can be checked here too. The message is that of
// the connection's latest call, so check before making another one.
void checkSqlite(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

sqlite3* openSqlite(const std::string& path, const char* schema, const char* what) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed. It is null only when SQLite could not allocate it, and closing null does
        // nothing.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    const int rc = sqlite3_exec(db, (std::string("PRAGMA journal_mode=WAL;") + schema).c_str(), nullptr,
                                nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Copied before the close, which frees the text sqlite3_errmsg points to.
        const std::string message = std::string(what) + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        throw StoreError(message);
    }
    return db;
}

sqlite3* openSqliteReader(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StoreError("cannot open " + path + ": " + message);
    }
    // A checkpoint resetting the log holds readers off for a moment.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
    checkSqlite(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), "prepare failed");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt);
}

void SqliteStatement::text(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so value may be gone by the time of the step.
    // Parameter indexes start at 1, column indexes at 0.
    sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::integer(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt, index, value);
}

std::string SqliteStatement::column(int index) const {
    // NULL reads as an empty string. The text is fetched before its length, since fetching may
    // convert the value and change the byte count.
    const unsigned char* p = sqlite3_column_text(stmt, index);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<size_t>(sqlite3_column_bytes(stmt, index)))
             : std::string();
}

std::int64_t SqliteStatement::integerColumn(int index) const {
    return sqlite3_column_int64(stmt, index);
}

}  // namespace server
