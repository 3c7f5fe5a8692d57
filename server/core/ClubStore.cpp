/*
 * Keeps club members, purchases and the signatures of accepted writes in one SQLite database. Both
 * writes follow the same path: take the mutex, open a transaction, record the signature, change
 * the data, commit. Leaving before the commit rolls back the signature together with the change,
 * so the two cannot drift apart. The mutex guards the shared connection and also keeps
 * sqlite3_changes() tied to the statement just run.
 */
#include "server/core/ClubStore.h"

#include <sqlite3.h>

#include "server/core/SqliteStatement.h"
#include "server/core/SqliteTransaction.h"

namespace server {

// IF NOT EXISTS keeps the rows of an existing database. Two primary keys do real work: the one on
// signature detects repeats, and the one on identity is the conflict that the upsert in
// addPoints() needs.
ClubStore::ClubStore(const std::string& databasePath)
    : db_(openSqlite(
          databasePath,
          "CREATE TABLE IF NOT EXISTS members (identity TEXT PRIMARY KEY, first_name TEXT NOT NULL, "
          "last_name TEXT NOT NULL, gender TEXT NOT NULL, joining_date INTEGER NOT NULL, "
          "points REAL NOT NULL);"
          "CREATE TABLE IF NOT EXISTS signatures (signature TEXT PRIMARY KEY, seed INTEGER NOT NULL);"
          "CREATE TABLE IF NOT EXISTS purchases (identity TEXT NOT NULL, app_id TEXT NOT NULL, "
          "item TEXT NOT NULL, amount TEXT NOT NULL, platform TEXT NOT NULL, at INTEGER NOT NULL);",
          "cannot make the club's tables")) {}

ClubStore::~ClubStore() {
    sqlite3_close(db_);
}

std::optional<ClubStore::Member> ClubStore::member(const std::string& identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteStatement select(db_,
                           "SELECT first_name, last_name, gender, joining_date, points FROM members "
                           "WHERE identity = ?1");
    select.text(1, identity);
    // The identity is the primary key, so a single step finds the row or shows that there is none.
    const int rc = sqlite3_step(select.stmt);
    checkSqlite(db_, rc, "reading a member failed");
    if (rc != SQLITE_ROW) {
        return std::nullopt;
    }
    return Member{identity,         select.column(0),        select.column(1),
                  select.column(2), select.integerColumn(3), sqlite3_column_double(select.stmt, 4)};
}

// Takes neither the lock nor a transaction itself: the caller must hold mutex_ and have a
// transaction open, so that the record can be undone with the rest of the write.
bool ClubStore::takeSignature(const std::string& signature, std::int64_t seed, std::int64_t now) {
    SqliteStatement forget(db_, "DELETE FROM signatures WHERE seed < ?1");
    // Age goes by the seed, not by arrival: at now = 10000, seeds below 6400 are dropped. This
    // memory must not be shorter than the seed window in ClubMethods, or a signature could be
    // forgotten while its seed still passes.
    forget.integer(1, now - kSignatureMemorySeconds);
    checkSqlite(db_, sqlite3_step(forget.stmt), "forgetting old signatures failed");
    SqliteStatement insert(db_, "INSERT OR IGNORE INTO signatures (signature, seed) VALUES (?1, ?2)");
    insert.text(1, signature);
    insert.integer(2, seed);
    checkSqlite(db_, sqlite3_step(insert.stmt), "recording a signature failed");
    // INSERT OR IGNORE succeeds without changing a row when the signature is already there, so the
    // change count tells new from repeated. No other write may come between the insert and this
    // call.
    return sqlite3_changes(db_) > 0;
}

ClubStore::Outcome ClubStore::addPoints(const std::string& identity, const std::optional<Names>& names,
                                        double points, const std::string& signature, std::int64_t seed,
                                        std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    if (!takeSignature(signature, seed, now)) {
        return Outcome::Repeated;
    }
    if (names) {
        // The update part leaves out joining_date, so an existing member keeps the first one.
        // There "points" is the stored total: 50 stored and 20 sent make 70, while a new member
        // starts with 20.
        SqliteStatement upsert(
            db_,
            "INSERT INTO members (identity, first_name, last_name, gender, joining_date, points) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (identity) DO UPDATE SET first_name = ?2, "
            "last_name = ?3, gender = ?4, points = points + ?6");
        upsert.text(1, identity);
        upsert.text(2, names->firstName);
        upsert.text(3, names->lastName);
        upsert.text(4, names->gender);
        upsert.integer(5, now);
        sqlite3_bind_double(upsert.stmt, 6, points);
        checkSqlite(db_, sqlite3_step(upsert.stmt), "writing a member failed");
    } else {
        SqliteStatement change(db_, "UPDATE members SET points = points + ?2 WHERE identity = ?1");
        change.text(1, identity);
        sqlite3_bind_double(change.stmt, 2, points);
        checkSqlite(db_, sqlite3_step(change.stmt), "adding points failed");
        // SQLite counts matched rows, so adding 0 points to an existing member still counts as a
        // change; zero means the identity is unknown.
        if (sqlite3_changes(db_) == 0) {
            return Outcome::NoMember;  // rolled back: the signature may come again once the member exists
        }
    }
    transaction.commit();
    return Outcome::Applied;
}

ClubStore::Outcome ClubStore::recordPurchase(const std::string& identity, const std::string& appId,
                                             const std::string& item, const std::string& amount,
                                             const std::string& platform, const std::string& signature,
                                             std::int64_t seed, std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    if (!takeSignature(signature, seed, now)) {
        return Outcome::Repeated;
    }
    // The members table is not consulted, so a purchase is kept for an unknown identity too, and
    // NoMember does not occur here.
    SqliteStatement insert(db_,
                           "INSERT INTO purchases (identity, app_id, item, amount, platform, at) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.text(1, identity);
    insert.text(2, appId);
    insert.text(3, item);
    insert.text(4, amount);
    insert.text(5, platform);
    insert.integer(6, now);
    checkSqlite(db_, sqlite3_step(insert.stmt), "recording a purchase failed");
    transaction.commit();
    return Outcome::Applied;
}

}  // namespace server
