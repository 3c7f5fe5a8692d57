#pragma once

struct sqlite3;

namespace server {

// A write of the small stores: begun at once (BEGIN IMMEDIATE), rolled back on every path out but
// the commit, so a failed step leaves nothing of it behind. Failures throw StoreError.
class SqliteTransaction {
public:
    explicit SqliteTransaction(sqlite3* db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace server
