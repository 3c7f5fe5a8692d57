/*
 * Keeps idle connections on a stack guarded by a mutex: lend pops one or opens another, and the
 * end of its lease pushes it back. They are closed only with the pool, so no lease may outlive it.
 */
#include "server/core/SqliteReaders.h"

#include <sqlite3.h>

#include <utility>

#include "server/core/SqliteStatement.h"

namespace server {

SqliteReaders::SqliteReaders(std::string path) : path_(std::move(path)) {
    idle_.push_back(openSqliteReader(path_));
}

SqliteReaders::~SqliteReaders() {
    for (sqlite3* db : idle_) sqlite3_close(db);
}

SqliteReaders::Lease SqliteReaders::lend() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            sqlite3* db = idle_.back();
            idle_.pop_back();
            return Lease(*this, db);
        }
    }
    // Opened outside the lock, so a slow open holds up no other lend or giveBack.
    return Lease(*this, openSqliteReader(path_));
}

void SqliteReaders::giveBack(sqlite3* db) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(db);
}

}  // namespace server
