/*
 * Keeps one SQLite row per round and player, and checks each coin report against limits before it
 * changes that row. A row has to be made by join before update can touch it; a report for a player
 * without one comes back as NoEntry. Both writers hand a lambda to commits_, which runs on db_,
 * while the two reading methods borrow a connection from readers_ for the length of the call.
 */
#include "server/core/TournamentStore.h"

#include <algorithm>

#include <sqlite3.h>

#include "server/core/SqliteStatement.h"

namespace server {

// commits_ is built from db_ and writeMutex_, so both must stay declared before it in the class.
// The readers open in the body, once the table exists.
TournamentStore::TournamentStore(const std::string& databasePath)
    : db_(openSqlite(databasePath,
                     "CREATE TABLE IF NOT EXISTS entries (round TEXT NOT NULL, user_id TEXT NOT NULL, "
                     "name TEXT NOT NULL, coins_won INTEGER NOT NULL, coins_bet INTEGER NOT NULL, "
                     "joined_at INTEGER NOT NULL, PRIMARY KEY (round, user_id));",
                     "cannot make the tournament table")),
      commits_(db_, writeMutex_) {
    // A constructor that throws never gets its destructor run, so the write connection has to be
    // closed here.
    try {
        readers_ = std::make_unique<SqliteReaders>(databasePath);
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

TournamentStore::~TournamentStore() {
    // The reading connections go before the writing one.
    readers_.reset();
    sqlite3_close(db_);
}

void TournamentStore::join(const std::string& round, const std::string& userId, const std::string& name,
                           std::int64_t now) {
    commits_.write([&](sqlite3* db) {
        // One statement covers both cases. A second join changes only the name: joined_at stays,
        // so rejoining does not restart the time that update measures the betting allowance from.
        SqliteStatement insert(
            db,
            "INSERT INTO entries (round, user_id, name, coins_won, coins_bet, joined_at) "
            "VALUES (?1, ?2, ?3, 0, 0, ?4) ON CONFLICT (round, user_id) DO UPDATE SET name = ?3");
        insert.text(1, round);
        insert.text(2, userId);
        insert.text(3, name);
        insert.integer(4, now);
        checkSqlite(db, sqlite3_step(insert.stmt), "joining a round failed");
        return true;
    });
}

TournamentStore::Report TournamentStore::update(const std::string& round, const std::string& userId,
                                                std::int64_t coinsWon, std::int64_t coinsBet,
                                                const ReportBounds& bounds) {
    // The lambda sets this through its reference capture; it stays NoEntry when no row is found.
    // Reading and changing the row happen in the same write, so the sum is built on the row just
    // read.
    Report report = Report::NoEntry;
    commits_.write([&](sqlite3* db) {
        SqliteStatement select(db,
                               "SELECT coins_bet, joined_at FROM entries WHERE round = ?1 AND user_id = ?2");
        select.text(1, round);
        select.text(2, userId);
        const int rc = sqlite3_step(select.stmt);
        checkSqlite(db, rc, "reading a round failed");
        if (rc != SQLITE_ROW) {
            return false;
        }
        // Wide arithmetic: the bounds are checked, never wrapped.
        const __int128 betSoFar = static_cast<__int128>(select.integerColumn(0)) + coinsBet;
        // A clock behind the joining time counts as zero seconds, so the allowance never falls
        // below maxBetAtJoin. With 1000 at join, 50 per second and 10 seconds passed, maxBet is
        // 1500: a stored bet of 1200 takes a report of 300 but not 301.
        const __int128 seconds = std::max<__int128>(0, bounds.now - select.integerColumn(1));
        const __int128 maxBet = bounds.maxBetAtJoin + seconds * bounds.maxBetPerSecond;
        // Winnings are held against the whole bet including this report: a sum of 1500 with
        // maxPayPerBet 20 allows up to 30000, and a sum of zero allows only zero.
        if (coinsBet < 0 || coinsWon < 0 || betSoFar > maxBet ||
            static_cast<__int128>(coinsWon) > betSoFar * bounds.maxPayPerBet) {
            report = Report::OutOfBounds;
            return false;
        }
        SqliteStatement change(db,
                               "UPDATE entries SET coins_won = ?3, coins_bet = ?4 "
                               "WHERE round = ?1 AND user_id = ?2");
        change.text(1, round);
        change.text(2, userId);
        change.integer(3, coinsWon);
        change.integer(4, static_cast<std::int64_t>(betSoFar));
        checkSqlite(db, sqlite3_step(change.stmt), "updating a round failed");
        report = Report::Taken;
        return true;
    });
    return report;
}

std::vector<TournamentStore::Entry> TournamentStore::entries(const std::string& round) {
    // Declared before the statement, so the statement is destroyed first and the connection is
    // given back after it.
    const SqliteReaders::Lease reader = readers_->lend();
    SqliteStatement select(
        reader.db(),
        "SELECT user_id, name, coins_won, coins_bet, joined_at FROM entries WHERE round = ?1 "
        "ORDER BY joined_at, user_id");
    select.text(1, round);
    std::vector<Entry> out;
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        out.push_back({select.column(0), select.column(1), select.integerColumn(2), select.integerColumn(3),
                       select.integerColumn(4)});
    }
    // The loop ends on an error as well as on the last row; checking the code here keeps a broken
    // read from passing for a full list. An unknown round gives an empty list.
    checkSqlite(reader.db(), rc, "reading a round failed");
    return out;
}

std::int64_t TournamentStore::totalBet(const std::string& round) {
    const SqliteReaders::Lease reader = readers_->lend();
    // TOTAL sums in floating point, which cannot overflow: a round holding values stored before
    // reports were bounded still answers, at most the largest whole number.
    SqliteStatement select(reader.db(), "SELECT TOTAL(MAX(coins_bet, 0)) FROM entries WHERE round = ?1");
    // Negative stored bets count as zero, so rows of -50 and 200 total 200. TOTAL gives 0.0 when
    // no row matches.
    select.text(1, round);
    const int rc = sqlite3_step(select.stmt);
    checkSqlite(reader.db(), rc, "reading a round failed");
    if (rc != SQLITE_ROW) {
        return 0;
    }
    const double total = sqlite3_column_double(select.stmt, 0);
    // Just under the largest 64-bit integer, about 9.22e18, so the cast below stays in range.
    constexpr double kLargest = 9.2e18;
    return total >= kLargest ? static_cast<std::int64_t>(kLargest) : static_cast<std::int64_t>(total);
}

}  // namespace server
