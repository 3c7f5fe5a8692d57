#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

struct sqlite3;

namespace server {

// The writes of one SQLite connection, made durable together: a write that arrives while a commit
// is syncing waits for it and then goes into the next one with every other write that waited, so
// writers at once share one sync instead of queueing for one each. Each write runs in a savepoint
// of the shared transaction: one that fails leaves nothing behind and throws to its own caller
// only. A call returns once its write is committed. The connection's mutex is held while a commit
// runs, so the connection's other writes keep out of it.
class SqliteGroupCommit {
public:
    // A change made on the connection; its result is handed back to its caller.
    using Change = std::function<bool(sqlite3*)>;

    SqliteGroupCommit(sqlite3* db, std::mutex& connectionMutex)
        : db_(db), connectionMutex_(connectionMutex) {}
    SqliteGroupCommit(const SqliteGroupCommit&) = delete;
    SqliteGroupCommit& operator=(const SqliteGroupCommit&) = delete;

    // Runs the change in the next commit and returns what it returned; throws what it threw, or
    // StoreError when the commit fails.
    bool write(const Change& change);

private:
    struct Pending {
        explicit Pending(const Change& c) : change(&c) {}
        const Change* change;
        bool result = false;
        bool done = false;
        std::exception_ptr error;
    };

    // Runs the batch in one transaction; the mutex is not held.
    void commit(const std::vector<Pending*>& batch);

    sqlite3* const db_;
    std::mutex& connectionMutex_;
    std::mutex mutex_;
    std::condition_variable committed_;
    std::vector<Pending*> waiting_;
    bool committing_ = false;
};

}  // namespace server
