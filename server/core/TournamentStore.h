#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/core/SqliteGroupCommit.h"
#include "server/core/SqliteReaders.h"

struct sqlite3;

namespace server {

// The players of the tournament rounds, in their own SQLite file beside the player records: per
// round and player the name shown, the round's coins won (the client's running total, replaced by
// each update) and the coins bet (summed), and when the player joined. Every report is a durable
// write: the writes at once share a commit, and the boards are read on connections of their own,
// so a read never waits for a commit to sync.
class TournamentStore {
public:
    struct Entry {
        std::string userId;
        std::string name;
        std::int64_t coinsWon = 0;
        std::int64_t coinsBet = 0;
        std::int64_t joinedAt = 0;
    };

    explicit TournamentStore(const std::string& databasePath);
    ~TournamentStore();
    TournamentStore(const TournamentStore&) = delete;
    TournamentStore& operator=(const TournamentStore&) = delete;

    // Adds the player to the round, or renames one already in it (coins kept).
    void join(const std::string& round, const std::string& userId, const std::string& name, std::int64_t now);
    // False when the player is not in the round.
    // What a report may bring: the most the entry's coins bet may sum to by then, and the most its
    // coins won may be for each coin bet.
    struct ReportBounds {
        std::int64_t maxBetPerSecond = 0;  // from joining
        std::int64_t maxBetAtJoin = 0;     // a few spins' worth, for the first reports
        std::int64_t maxPayPerBet = 0;
        std::int64_t now = 0;
    };
    enum class Report { Taken, NoEntry, OutOfBounds };
    // Replaces the entry's coins won and adds to its coins bet when both stay within the bounds;
    // nothing changes otherwise.
    Report update(const std::string& round, const std::string& userId, std::int64_t coinsWon,
                  std::int64_t coinsBet, const ReportBounds& bounds);
    std::vector<Entry> entries(const std::string& round);
    std::int64_t totalBet(const std::string& round);

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<SqliteReaders> readers_;
    std::mutex writeMutex_;
    SqliteGroupCommit commits_;
};

}  // namespace server
