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
    bool update(const std::string& round, const std::string& userId, std::int64_t coinsWon,
                std::int64_t coinsBet);
    std::vector<Entry> entries(const std::string& round);
    std::int64_t totalBet(const std::string& round);

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<SqliteReaders> readers_;
    std::mutex writeMutex_;
    SqliteGroupCommit commits_;
};

}  // namespace server
