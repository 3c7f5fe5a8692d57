#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace server {

class SqliteGroupCommit;
class SqliteReaders;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An offset that would take a balance below 0 or past the most a record holds.
struct BalanceRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One attribute of a player item: a name, its type tag ("S" or "N") and its text.
struct Attribute {
    std::string name;
    std::string type;
    std::string value;
};

// The device facts a game id is issued for.
struct DeviceIds {
    std::string deviceId;
    std::string facebookId;
    std::string vendorId;
    std::string advertiserId;
};

// A game id as a caller proved it with a key: the id and the social-network id linked to it.
struct ProvenCaller {
    std::string gameId;
    std::string facebookId;
};

// What "User.getGameId" answers: the game id, and the key the server made for it now (empty when
// the caller's own key already proves the id).
struct IssuedGameId {
    std::string gameId;
    std::string newKey;
};

struct StoredUpload {
    std::int64_t id = 0;
    std::string endpoint;
    std::int64_t receivedAt = 0;  // server clock, milliseconds
    std::string body;
    std::string fieldsJson;
};

// Player records, game ids, reward totals and the tracker uploads, in one SQLite file. Every write
// is a transaction and every statement binds its values; one connection serves all request threads
// under a lock, which keeps writes ordered and is fast enough for one machine's players.
class PlayerStore {
public:
    explicit PlayerStore(const std::string& databasePath);
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    std::vector<Attribute> attributes(const std::string& playerId);
    // Writes the attributes in one transaction. `settle`, when given, sees each attribute with the
    // value stored before (nothing when there is none) and may change what is written.
    using Settle = std::function<void(Attribute& attribute, const std::optional<std::string>& stored)>;
    void writeAttributes(const std::string& playerId, std::vector<Attribute>& attributes,
                         const Settle& settle = nullptr);

    // The most coins, tokens or xp a record holds.
    static constexpr std::int64_t kMaxBalance = 1000000000000000;  // 10^15
    // Whether a balance (coins, tokens, xp) may stand in a record: 0 to kMaxBalance.
    static bool balanceInRange(std::int64_t balance) { return balance >= 0 && balance <= kMaxBalance; }

    // Adds each amount to the player's numeric attribute of that name (0 when absent) in one
    // transaction. When any balance would leave 0..kMaxBalance nothing is written and
    // BalanceRefused is thrown. Returns the amounts applied.
    using Amounts = std::vector<std::pair<std::string, std::int64_t>>;
    Amounts addOffsets(const std::string& playerId, const Amounts& amounts);
    // The same under the client's key for this delta: a key applied before is not applied again, and
    // the amounts applied then are returned, so a delta resent after a lost reply counts once.
    Amounts addOffsetsOnce(const std::string& playerId, const std::string& offsetKey, const Amounts& amounts);
    // Credits a validated order's amounts to the player once, whichever validation of it asks, and
    // writes the attributes it also grants in the same transaction; true when this call credited it.
    bool creditOrder(const std::string& playerId, const std::string& store, const std::string& orderId,
                     const Amounts& amounts, const std::vector<Attribute>& granted = {});
    // The orders credited to the player, the newest last (at most the latest kListedOrders), so a
    // loaded record tells which orders its balances already hold.
    static constexpr int kListedOrders = 100;
    std::vector<std::string> creditedOrders(const std::string& playerId);
    // Copies every attribute of one player to another that has none; false when nothing was copied.
    bool copyRecordIfEmpty(const std::string& fromPlayerId, const std::string& toPlayerId);

    // The game id for a device. A game id is handed to a caller who proves it: by its key (the
    // caller's), by the social network's word for its linked social-network id (socialProven), or,
    // for an id made before ids had keys, by the device ids it was made for (once: it gets a key
    // then). Otherwise the device gets a new id. Every id handed without the caller's key comes
    // with a new key. The social-network id is linked only when proven. Game ids are decimal.
    IssuedGameId gameIdFor(const DeviceIds& ids, const std::optional<ProvenCaller>& caller, bool socialProven,
                           std::int64_t nowSeconds);
    // The game id a key proves, with its linked social-network id; nothing for an unknown key.
    std::optional<ProvenCaller> callerForKey(const std::string& key);
    // The game id of a key known by its digest (CallerKey::digest); nothing for an unknown one.
    std::optional<std::string> gameIdOfKeyDigest(const std::string& digest);
    // Links the social-network id to the game id when the game id has none and no game id has that
    // social-network id; true when it is linked to the game id now.
    bool linkIfFree(const std::string& gameId, const std::string& facebookId);

    double addRewardPoints(const std::string& playerId, double points);
    void resetRewardPoints(const std::string& playerId);
    double rewardPoints(const std::string& playerId);

    void savePushKey(const std::string& playerId, const std::string& platform, const std::string& key,
                     std::int64_t nowSeconds);
    void unlockMachine(const std::string& playerId, const std::string& machineName, std::int64_t nowSeconds);
    std::vector<std::string> unlockedMachines(const std::string& playerId);
    void saveProfile(const std::string& playerId, const std::string& gameId, const std::string& profileJson,
                     std::int64_t nowSeconds);

    void storeUpload(const std::string& endpoint, std::int64_t receivedAtMs, const std::string& body,
                     const std::string& fieldsJson);
    // Stores an upload that carries a client's key once per endpoint: a repeat of a stored key stores
    // nothing and gives back the reply that the first was given. An empty key stores every time.
    // Returns the reply to give.
    std::string storeUploadOnce(const std::string& endpoint, const std::string& key,
                                std::int64_t receivedAtMs, const std::string& body,
                                const std::string& fieldsJson, const std::string& reply);
    // Oldest first; every endpoint when the filter is empty.
    std::vector<StoredUpload> uploads(const std::string& endpointFilter);

private:
    void createSchema();
    void execute(const char* sql);

    // Writes; the reads have connections of their own, so a record read never waits for a write
    // or its checkpoint.
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<SqliteReaders> readers_;
    // The offsets, the writes many players make at once, share their commits.
    std::unique_ptr<SqliteGroupCommit> offsetCommits_;
};

}  // namespace server
