#pragma once

#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace server {

// Read-only connections to one WAL database, lent one per read: in WAL mode a read sees the last
// commit without waiting for a write, and with a connection of its own it waits for no other read
// either (a reader preempted on a busy machine held up every read behind it). A connection is
// opened when every one is lent out, so there are at most as many as reads ever ran at once.
class SqliteReaders {
public:
    // Opens the first connection, so a database that cannot be read fails here.
    explicit SqliteReaders(std::string path);
    ~SqliteReaders();
    SqliteReaders(const SqliteReaders&) = delete;
    SqliteReaders& operator=(const SqliteReaders&) = delete;

    // A lent connection, given back when the lease ends; its statements must end first.
    class Lease {
    public:
        Lease(SqliteReaders& owner, sqlite3* db) : owner_(owner), db_(db) {}
        ~Lease() { owner_.giveBack(db_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        sqlite3* db() const { return db_; }

    private:
        SqliteReaders& owner_;
        sqlite3* const db_;
    };

    Lease lend();

private:
    void giveBack(sqlite3* db);

    const std::string path_;
    std::mutex mutex_;
    std::vector<sqlite3*> idle_;
};

}  // namespace server
