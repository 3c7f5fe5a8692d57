/*
 * Takes the write lock on construction and holds it until the commit or the destructor's rollback.
 */
#include "server/core/SqliteTransaction.h"

#include <sqlite3.h>

#include "server/core/SqliteStatement.h"

namespace server {

SqliteTransaction::SqliteTransaction(sqlite3* db) : db_(db) {
    checkSqlite(db_, sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "starting a write");
}

SqliteTransaction::~SqliteTransaction() {
    if (!done_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    checkSqlite(db_, sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), "ending a write");
    // Set only once COMMIT has succeeded: a commit that throws leaves the destructor to roll back.
    done_ = true;
}

}  // namespace server
