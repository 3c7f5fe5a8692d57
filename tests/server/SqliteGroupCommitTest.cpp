// Writes that share a commit: each caller gets its own change's result or failure, and what was
// committed is in the file for a connection opened afterwards.
#include "server/core/SqliteGroupCommit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server/core/PlayerStore.h"
#include "server/core/SqliteStatement.h"
#include "tests/support/TempDocuments.h"

namespace server_tests {
namespace {

// Each test builds its own SqliteGroupCommit over db_ and connectionMutex_. Being a local of the
// test body, it is gone before the destructor closes the connection.
class SqliteGroupCommitTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so folder_ must stay before path_,
    // and path_ before db_.
    SqliteGroupCommitTest()
        : folder_(testing_support::makeUniqueTempFolder("group-commit")),
          path_(folder_ + "/rows.sqlite"),
          db_(server::openSqlite(path_, "CREATE TABLE rows (k INTEGER PRIMARY KEY);", "no table")) {}
    ~SqliteGroupCommitTest() override {
        sqlite3_close(db_);
        std::filesystem::remove_all(folder_);
    }

    // Meant to run inside a change given to write(). The primary key makes a repeated key fail,
    // and checkSqlite turns that into the StoreError the caller receives.
    static bool insert(sqlite3* db, int key) {
        server::SqliteStatement statement(db, "INSERT INTO rows (k) VALUES (?1)");
        statement.integer(1, key);
        server::checkSqlite(db, sqlite3_step(statement.stmt), "insert failed");
        return true;
    }

    // The keys as a connection opened now reads them from the file.
    std::set<int> committedKeys() const {
        // A separate connection sees committed rows only, whereas db_ would also show changes
        // still inside an open transaction.
        sqlite3* fresh = server::openSqliteReader(path_);
        std::set<int> keys;
        {
            // The inner scope ends the statement before its connection is closed, as sqlite3_close
            // refuses a connection that still has unfinalised statements.
            server::SqliteStatement select(fresh, "SELECT k FROM rows");
            while (sqlite3_step(select.stmt) == SQLITE_ROW)
                keys.insert(static_cast<int>(select.integerColumn(0)));
        }
        sqlite3_close(fresh);
        return keys;
    }

    std::string folder_;
    std::string path_;
    sqlite3* db_;
    std::mutex connectionMutex_;
};

TEST_F(SqliteGroupCommitTest, WritersAtOnceEachGetTheirOwnResultAndEveryWriteIsInTheFile) {
    server::SqliteGroupCommit commits(db_, connectionMutex_);
    constexpr int kWriters = 24;
    std::vector<std::thread> writers;
    // Ints rather than bools: vector<bool> packs its elements into shared words, so threads
    // writing neighbouring results would race.
    std::vector<int> inserted(kWriters, 0);
    std::vector<int> missedUpdate(kWriters, 0);
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            inserted[i] = commits.write([i](sqlite3* db) { return insert(db, i); });
            // A change that touches nothing answers false to its own caller only.
            missedUpdate[i] = commits.write([i](sqlite3* db) {
                // Inserted keys run from 0 to 23, so 1000 and up match no row. sqlite3_changes
                // speaks of the connection's latest statement, so it is read inside the same
                // change, before another writer's statement can replace the count.
                server::SqliteStatement update(db, "UPDATE rows SET k = k WHERE k = ?1");
                update.integer(1, 1000 + i);
                server::checkSqlite(db, sqlite3_step(update.stmt), "update failed");
                return sqlite3_changes(db) > 0;
            });
        });
    }
    // The result vectors may be read only after every writer has been joined.
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(inserted, std::vector<int>(kWriters, 1));
    EXPECT_EQ(missedUpdate, std::vector<int>(kWriters, 0));
    EXPECT_EQ(committedKeys().size(), static_cast<size_t>(kWriters));
}

TEST_F(SqliteGroupCommitTest, AFailedChangeLeavesNothingAndKeepsTheOthersOfItsCommit) {
    server::SqliteGroupCommit commits(db_, connectionMutex_);
    // The first writer holds its commit open while the others gather for the next one.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread first([&] {
        commits.write([&](sqlite3* db) {
            released.wait();
            return insert(db, 1);
        });
    });
    // Gives the first writer time to enter its change and block there. The second pause lets the
    // other three queue up behind it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // std::async carries an exception over to get(). In a plain thread like the first writer's, it
    // would end the process.
    auto failing = std::async(std::launch::async, [&] {
        return commits.write([](sqlite3* db) -> bool {
            // This insert succeeds before the throw, so key 2 stays out of the file only if the
            // change itself is undone, not merely reported as failed.
            insert(db, 2);
            throw server::StoreError("refused");
        });
    });
    auto duplicate = std::async(std::launch::async, [&] {
        return commits.write([](sqlite3* db) { return insert(db, 1); });  // the first writer's key
    });
    auto fine = std::async(std::launch::async,
                           [&] { return commits.write([](sqlite3* db) { return insert(db, 3); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Has to come before the join, since the first writer waits for it inside its change.
    release.set_value();
    first.join();

    EXPECT_THROW(failing.get(), server::StoreError);
    EXPECT_THROW(duplicate.get(), server::StoreError);
    EXPECT_TRUE(fine.get());
    // Key 1 comes from the first writer, 2 was undone and the second 1 was rejected, while 3 shows
    // that a neighbour's failure does not cost a good change its commit.
    EXPECT_EQ(committedKeys(), (std::set<int>{1, 3}));
}

}  // namespace
}  // namespace server_tests
