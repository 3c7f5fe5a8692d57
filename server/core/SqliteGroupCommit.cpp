/*
 * Gathers writes from several threads into one transaction, so that they share a single commit.
 * Each caller queues its change; one that finds no commit running takes the whole queue and
 * commits it, while the others wait until theirs is done. Savepoints keep one failing change from
 * undoing its neighbours.
 */
#include "server/core/SqliteGroupCommit.h"

#include <sqlite3.h>

#include "server/core/SqliteStatement.h"
#include "server/core/SqliteTransaction.h"

namespace server {

bool SqliteGroupCommit::write(const Change& change) {
    // Lives on this stack while another thread may hold its address, so write must not return
    // before done is set.
    Pending mine(change);
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.push_back(&mine);
    while (!mine.done) {
        if (committing_) {
            committed_.wait(lock);
            continue;
        }
        // No commit under way: this caller commits what has gathered, its own write included.
        std::vector<Pending*> batch;
        batch.swap(waiting_);
        committing_ = true;
        // Released during the database work so that further writes can queue up for the next
        // batch.
        lock.unlock();
        commit(batch);
        lock.lock();
        committing_ = false;
        for (Pending* pending : batch) pending->done = true;
        committed_.notify_all();
    }
    if (mine.error) {
        std::rethrow_exception(mine.error);
    }
    return mine.result;
}

void SqliteGroupCommit::commit(const std::vector<Pending*>& batch) {
    std::lock_guard<std::mutex> connection(connectionMutex_);
    try {
        SqliteTransaction transaction(db_);
        for (Pending* pending : batch) {
            checkSqlite(db_, sqlite3_exec(db_, "SAVEPOINT change", nullptr, nullptr, nullptr),
                        "starting a change");
            try {
                pending->result = (*pending->change)(db_);
            } catch (...) {
                pending->error = std::current_exception();
                // ROLLBACK TO undoes the change but leaves the savepoint open, so the RELEASE
                // below is needed in both cases.
                sqlite3_exec(db_, "ROLLBACK TO change", nullptr, nullptr, nullptr);
            }
            checkSqlite(db_, sqlite3_exec(db_, "RELEASE change", nullptr, nullptr, nullptr),
                        "ending a change");
        }
        transaction.commit();
    } catch (...) {
        // Nothing of the batch was committed: every write in it failed.
        const std::exception_ptr failure = std::current_exception();
        // A change that failed by itself keeps its own error; the rest get the shared failure,
        // even those that already have a result.
        for (Pending* pending : batch) {
            if (!pending->error) {
                pending->error = failure;
            }
        }
    }
}

}  // namespace server
