/*
 * Stores player records, game ids with their caller keys, rewards, unlocks, profiles and uploads
 * in one SQLite file. Writes go through the connection db_, either under mutex_ in a transaction
 * of their own or, for balance changes, through offsetCommits_, which is given the same connection
 * and mutex. Plain reads borrow a connection from readers_ and do not take the mutex. Methods that
 * must act once for a key or an order record it in the same unit of work as its effect. Failing
 * SQLite calls surface as StoreError.
 */
#include "server/core/PlayerStore.h"

#include "server/core/CallerKey.h"
#include "server/core/NumberText.h"
#include "server/core/SqliteGroupCommit.h"
#include "server/core/SqliteReaders.h"
#include "server/core/SqliteTransaction.h"

#include <sqlite3.h>

#include <algorithm>

namespace server {

namespace {

// Game ids are this number plus the row id in game_ids. Row ids start at 1, so row 42 is game id
// "1000042" and the number itself is not issued.
constexpr std::int64_t kFirstGameId = 1000000;

// One prepared statement; values are always bound, never pasted into the SQL.
class Statement {
public:
    // When prepare fails stmt_ stays null, so the throw leaves no statement behind, though the
    // destructor does not run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("prepare failed: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1, column indexes at 0. SQLITE_TRANSIENT makes SQLite copy the
    // bytes, so a temporary string may be passed.
    Statement& bind(int index, const std::string& text) {
        check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Binds the bytes as a BLOB, without text encoding. An empty string is bound as an empty blob
    // and not as NULL, which the NOT NULL body column of uploads needs.
    Statement& bindBlob(int index, const std::string& bytes) {
        check(
            sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& bind(int index, double value) {
        check(sqlite3_bind_double(stmt_, index, value));
        return *this;
    }

    // True while a row is available.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        // A busy or failing database throws, so a false result means only that the rows have
        // ended.
        throw StoreError(std::string("step failed: ") + sqlite3_errmsg(db_));
    }
    void run() {
        while (step()) {
        }
    }
    // Needed before a used statement is bound again: SQLite refuses to bind one that has been
    // stepped and not reset. Clearing sets the old parameters to NULL.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    std::string text(int column) const {
        // The length is asked for after the text, since fetching the text may convert the value.
        // NULL becomes the empty string, and zero bytes inside the text are kept.
        const unsigned char* p = sqlite3_column_text(stmt_, column);
        int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    std::string blob(int column) const {
        // SQLite gives a null pointer for an empty blob too, so both NULL and empty come back as
        // an empty string.
        const void* p = sqlite3_column_blob(stmt_, column);
        int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) {
            throw StoreError(std::string("bind failed: ") + sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

PlayerStore::PlayerStore(const std::string& databasePath) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(databasePath.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. A failed open
        // usually still leaves a connection that must be closed; the pointer is null when memory
        // ran out.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + databasePath + ": " + message);
    }
    // Waits up to five seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // A file that is no database fails here; the destructor will not run to close the connection.
    try {
        // The schema comes first, so the reading connections open a file that already has its
        // tables.
        createSchema();
        readers_ = std::make_unique<SqliteReaders>(databasePath);
        offsetCommits_ = std::make_unique<SqliteGroupCommit>(db_, mutex_);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

void PlayerStore::createSchema() {
    // With a write-ahead log the reading connections can go on while a write is under way. At
    // synchronous=NORMAL a power cut may lose the latest commits but does not corrupt the file.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    execute("PRAGMA foreign_keys=ON");
    // One row for each player and name. Balances live here too, as decimal text with type 'N'.
    execute(
        "CREATE TABLE IF NOT EXISTS player_attributes ("
        " player_id TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL,"
        " PRIMARY KEY (player_id, name))");
    // AUTOINCREMENT keeps a row id from being used again, and so a game id. An empty facebook_id
    // marks a row that is not linked.
    execute(
        "CREATE TABLE IF NOT EXISTS game_ids ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT NOT NULL, vendor_id TEXT NOT NULL,"
        " advertiser_id TEXT NOT NULL, facebook_id TEXT NOT NULL, created_at INTEGER NOT NULL)");
    execute(
        "CREATE INDEX IF NOT EXISTS game_ids_by_device ON game_ids (device_id, vendor_id, advertiser_id)");
    // The index speeds the lookup but does not make the social id unique; gameIdFor and linkIfFree
    // look for a holder under the mutex before they link.
    execute("CREATE INDEX IF NOT EXISTS game_ids_by_facebook ON game_ids (facebook_id)");
    // The keys that prove a game id, kept as digests only: the state folder gives no key away.
    execute(
        "CREATE TABLE IF NOT EXISTS caller_keys (key_hash TEXT PRIMARY KEY, game_id INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL)");
    execute("CREATE INDEX IF NOT EXISTS caller_keys_by_game_id ON caller_keys (game_id)");
    execute("CREATE TABLE IF NOT EXISTS reward_totals (player_id TEXT PRIMARY KEY, total REAL NOT NULL)");
    execute(
        "CREATE TABLE IF NOT EXISTS push_keys (player_id TEXT NOT NULL, platform TEXT NOT NULL,"
        " push_key TEXT NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (player_id, platform))");
    execute(
        "CREATE TABLE IF NOT EXISTS unlocked_machines (player_id TEXT NOT NULL, machine_name TEXT NOT NULL,"
        " unlocked_at INTEGER NOT NULL, PRIMARY KEY (player_id, machine_name))");
    execute(
        "CREATE TABLE IF NOT EXISTS profiles (player_id TEXT PRIMARY KEY, game_id TEXT NOT NULL,"
        " profile TEXT NOT NULL, updated_at INTEGER NOT NULL)");
    execute(
        "CREATE TABLE IF NOT EXISTS uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, endpoint TEXT NOT NULL,"
        " received_at INTEGER NOT NULL, body BLOB NOT NULL, fields TEXT NOT NULL)");
    execute(
        "CREATE TABLE IF NOT EXISTS upload_keys (endpoint TEXT NOT NULL, upload_key TEXT NOT NULL,"
        " reply TEXT NOT NULL, PRIMARY KEY (endpoint, upload_key))");
    // The applied column holds the text made by amountsText, which amountsOf reads back for a
    // repeated key.
    execute(
        "CREATE TABLE IF NOT EXISTS offset_keys (player_id TEXT NOT NULL, offset_key TEXT NOT NULL,"
        " applied TEXT NOT NULL, PRIMARY KEY (player_id, offset_key))");
    // The UNIQUE rule lets creditOrder tell a new order from a repeat by its insert alone. The id
    // keeps the order of crediting for creditedOrders.
    execute(
        "CREATE TABLE IF NOT EXISTS credited_orders (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " player_id TEXT NOT NULL, store TEXT NOT NULL, order_id TEXT NOT NULL, UNIQUE (player_id, store, "
        "order_id))");
}

PlayerStore::~PlayerStore() {
    // The group commit works on db_, so it must be gone before the connection is closed.
    offsetCommits_.reset();
    readers_.reset();
    sqlite3_close(db_);
}

void PlayerStore::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is SQLite's memory: it is copied for the exception and then given back with
        // sqlite3_free.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError(text);
    }
}

std::vector<Attribute> PlayerStore::attributes(const std::string& playerId) {
    // Declared before the statement, so the statement is finalized while the connection is still
    // on loan. The other reading methods keep this order too.
    const SqliteReaders::Lease reader = readers_->lend();
    Statement select(reader.db(),
                     "SELECT name, type, value FROM player_attributes WHERE player_id = ?1 ORDER BY name");
    select.bind(1, playerId);
    std::vector<Attribute> result;
    while (select.step()) result.push_back({select.text(0), select.text(1), select.text(2)});
    return result;
}

// Works in two passes: settle sees each new attribute beside its stored value and may change it,
// then all are written. It runs with the mutex held, so it must not call a method of this store
// that locks it.
void PlayerStore::writeAttributes(const std::string& playerId, std::vector<Attribute>& attributes,
                                  const Settle& settle) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    if (settle) {
        Statement select(db_, "SELECT value FROM player_attributes WHERE player_id = ?1 AND name = ?2");
        for (Attribute& attribute : attributes) {
            select.reset();
            select.bind(1, playerId).bind(2, attribute.name);
            // A missing attribute is passed as nullopt, which keeps it apart from one stored with
            // an empty value.
            settle(attribute, select.step() ? std::optional<std::string>(select.text(0)) : std::nullopt);
        }
    }
    Statement upsert(
        db_,
        "INSERT INTO player_attributes (player_id, name, type, value) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (player_id, name) DO UPDATE SET type = excluded.type, value = excluded.value");
    // If a name comes twice, settle has seen the same stored value for both, and the later one is
    // what stays.
    for (const Attribute& attribute : attributes) {
        upsert.reset();
        upsert.bind(1, playerId).bind(2, attribute.name).bind(3, attribute.type).bind(4, attribute.value);
        upsert.run();
    }
    transaction.commit();
}

namespace {

// Adds each amount to the player's numeric attribute inside the caller's transaction. Every balance
// is checked before any is written: one that would leave 0..kMaxBalance throws BalanceRefused, and
// the savepoint it runs in leaves nothing changed.
PlayerStore::Amounts applyOffsets(sqlite3* db, const std::string& playerId,
                                  const PlayerStore::Amounts& amounts) {
    PlayerStore::Amounts sums;
    // Each sum starts from the stored balance, so a name should come only once in amounts.
    for (const auto& [name, amount] : amounts) {
        Statement select(db, "SELECT value FROM player_attributes WHERE player_id = ?1 AND name = ?2");
        select.bind(1, playerId).bind(2, name);
        // A missing attribute, or one whose text is not a whole number, counts as 0.
        std::int64_t current = 0;
        if (select.step()) {
            std::int64_t stored = 0;
            if (parseWholeNumber(select.text(0), stored)) {
                current = stored;
            }
        }
        std::int64_t sum = 0;
        // The overflow test comes first, as a wrapped sum could fall back into the range. With 500
        // stored, an amount of -600 gives -100 and is refused.
        if (__builtin_add_overflow(current, amount, &sum) || !PlayerStore::balanceInRange(sum)) {
            throw BalanceRefused(name + " would leave 0 to " + std::to_string(PlayerStore::kMaxBalance));
        }
        sums.emplace_back(name, sum);
    }
    // Writing starts only after all sums have passed.
    for (const auto& [name, sum] : sums) {
        Statement upsert(
            db,
            "INSERT INTO player_attributes (player_id, name, type, value) VALUES (?1, ?2, 'N', ?3)"
            " ON CONFLICT (player_id, name) DO UPDATE SET type = 'N', value = excluded.value");
        upsert.bind(1, playerId).bind(2, name).bind(3, std::to_string(sum));
        upsert.run();
    }
    // Returns the changes and not the new balances; addOffsetsOnce keeps them with the key.
    return amounts;
}

// "name=amount" lines: the applied amounts kept with a delta's key.
std::string amountsText(const PlayerStore::Amounts& amounts) {
    std::string text;
    for (const auto& [name, amount] : amounts) text += name + "=" + std::to_string(amount) + "\n";
    return text;
}

// Reverses amountsText: "coins=-5\n" gives coins with -5. Each line splits at its first '=', so a
// name must hold neither '=' nor a line feed. Lines without '=' or without a whole number are
// skipped.
PlayerStore::Amounts amountsOf(const std::string& text) {
    PlayerStore::Amounts amounts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without its line feed is still read.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        std::int64_t amount = 0;
        if (equals != std::string::npos && parseWholeNumber(line.substr(equals + 1), amount)) {
            amounts.emplace_back(line.substr(0, equals), amount);
        }
        start = end + 1;
    }
    return amounts;
}

}  // namespace

// Has no memory of earlier calls, so the same amounts sent twice are added twice; addOffsetsOnce
// is the form for requests that may be repeated.
PlayerStore::Amounts PlayerStore::addOffsets(const std::string& playerId, const Amounts& amounts) {
    Amounts applied;
    offsetCommits_->write([&](sqlite3* db) {
        applied = applyOffsets(db, playerId, amounts);
        return true;
    });
    return applied;
}

// Applies the amounts the first time a player uses a key. A repeat changes nothing and gets the
// first amounts back, whatever it brings: after coins +50, the same key with coins +70 returns
// +50.
PlayerStore::Amounts PlayerStore::addOffsetsOnce(const std::string& playerId, const std::string& offsetKey,
                                                 const Amounts& amounts) {
    Amounts applied;
    offsetCommits_->write([&](sqlite3* db) {
        Statement known(db, "SELECT applied FROM offset_keys WHERE player_id = ?1 AND offset_key = ?2");
        known.bind(1, playerId).bind(2, offsetKey);
        if (known.step()) {
            applied = amountsOf(known.text(0));
            return true;
        }
        // A refused balance throws before the key is kept, so the same key can be tried again
        // later.
        applied = applyOffsets(db, playerId, amounts);
        // The key goes in with the balances in one unit of work; otherwise a failure between them
        // could lead to a second addition on a repeat.
        Statement keep(db, "INSERT INTO offset_keys (player_id, offset_key, applied) VALUES (?1, ?2, ?3)");
        keep.bind(1, playerId).bind(2, offsetKey).bind(3, amountsText(applied));
        keep.run();
        return true;
    });
    return applied;
}

// Credits an order to a player once and returns false for a repeat, which changes nothing. The
// player is part of the key, so the check covers this player's orders only.
bool PlayerStore::creditOrder(const std::string& playerId, const std::string& store,
                              const std::string& orderId, const Amounts& amounts,
                              const std::vector<Attribute>& granted) {
    bool credited = false;
    offsetCommits_->write([&](sqlite3* db) {
        Statement remember(
            db, "INSERT OR IGNORE INTO credited_orders (player_id, store, order_id) VALUES (?1, ?2, ?3)");
        remember.bind(1, playerId).bind(2, store).bind(3, orderId);
        remember.run();
        // Must be read right after the insert, as the writes below change the count: 1 means the
        // order is new, 0 that it was ignored.
        credited = sqlite3_changes(db) > 0;
        if (credited) {
            // A refused balance throws out of the whole step, so the order is not left marked as
            // credited without its amounts.
            applyOffsets(db, playerId, amounts);
            Statement upsert(
                db,
                "INSERT INTO player_attributes (player_id, name, type, value) VALUES (?1, ?2, ?3, ?4)"
                " ON CONFLICT (player_id, name) DO UPDATE SET type = excluded.type, value = excluded.value");
            // Written after the balances, so a granted attribute with the name of an amount
            // replaces the sum just stored.
            for (const Attribute& attribute : granted) {
                upsert.reset();
                upsert.bind(1, playerId)
                    .bind(2, attribute.name)
                    .bind(3, attribute.type)
                    .bind(4, attribute.value);
                upsert.run();
            }
        }
        return true;
    });
    return credited;
}

std::vector<std::string> PlayerStore::creditedOrders(const std::string& playerId) {
    const SqliteReaders::Lease reader = readers_->lend();
    // The inner query picks the newest orders and the outer one puts them back in the order of
    // crediting. With orders 1 to 5 and a limit of 3, the inner gives 5, 4, 3 and the result is 3,
    // 4, 5.
    Statement select(reader.db(),
                     "SELECT order_id FROM (SELECT id, order_id FROM credited_orders WHERE player_id = ?1"
                     " ORDER BY id DESC LIMIT ?2) ORDER BY id");
    // The cast picks the integer overload of bind; an int would fit it and the double one equally
    // well and not compile.
    select.bind(1, playerId).bind(2, static_cast<std::int64_t>(kListedOrders));
    std::vector<std::string> orders;
    while (select.step()) orders.push_back(select.text(0));
    return orders;
}

// Copies the attributes only, not rewards, unlocks or the profile. Returns false when the ids are
// equal, the target has any attribute, or the source has none.
bool PlayerStore::copyRecordIfEmpty(const std::string& fromPlayerId, const std::string& toPlayerId) {
    if (fromPlayerId == toPlayerId) {
        return false;
    }
    // Held from the count to the commit, so no other write under this mutex can fill the target in
    // between.
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    Statement count(db_, "SELECT COUNT(*) FROM player_attributes WHERE player_id = ?1");
    count.bind(1, toPlayerId);
    // COUNT always gives a row, so the result of the step needs no test.
    count.step();
    if (count.integer(0) > 0) {
        return false;
    }
    // ?2 stands as a constant in the select: each row of the source is written again under the
    // target's id.
    Statement copy(db_,
                   "INSERT INTO player_attributes (player_id, name, type, value)"
                   " SELECT ?2, name, type, value FROM player_attributes WHERE player_id = ?1");
    copy.bind(1, fromPlayerId).bind(2, toPlayerId);
    copy.run();
    bool copied = sqlite3_changes(db_) > 0;
    transaction.commit();
    return copied;
}

// Finds or makes the game id for a device. It tries in turn the rows with the social id, the rows
// with the same device ids, and the row the caller's key proves; failing these it adds a row. A
// caller who did not prove the chosen row gets a new key for it. All of it is one transaction, so
// two requests from one device cannot both add a row.
IssuedGameId PlayerStore::gameIdFor(const DeviceIds& ids, const std::optional<ProvenCaller>& caller,
                                    bool socialProven, std::int64_t nowSeconds) {
    // 0 stands for no proven row, as row ids start at 1. A game id of "1000042" gives row 42.
    std::int64_t callerRow = 0;
    if (caller) {
        std::int64_t number = 0;
        if (parseWholeNumber(caller->gameId, number) && number > kFirstGameId) {
            callerRow = number - kFirstGameId;
        }
    }
    // A social id is written to a row only when it was proven; an unproven one can at most help to
    // find the caller's own row or a device row without a key.
    const bool linkable = socialProven && !ids.facebookId.empty();
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    auto rowsOf = [](Statement& select) {
        std::vector<std::int64_t> rows;
        while (select.step()) rows.push_back(select.integer(0));
        return rows;
    };
    auto has = [](const std::vector<std::int64_t>& rows, std::int64_t row) {
        return row != 0 && std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    // Tells whether a row already belongs to someone who holds a key. Such a row is not handed out
    // on device ids alone.
    auto hasKey = [this](std::int64_t row) {
        Statement keyed(db_, "SELECT 1 FROM caller_keys WHERE game_id = ?1 LIMIT 1");
        keyed.bind(1, row);
        return keyed.step();
    };
    // Does nothing unless the social id is proven and not empty, so callers need not test for
    // that.
    auto link = [this, &ids, linkable](std::int64_t row) {
        if (linkable) {
            Statement update(db_, "UPDATE game_ids SET facebook_id = ?2 WHERE id = ?1");
            update.bind(1, row).bind(2, ids.facebookId);
            update.run();
        }
    };
    std::vector<std::int64_t> bySocialId;
    // An empty id must not be looked up: it would match the unlinked rows of all guests.
    if (!ids.facebookId.empty()) {
        Statement select(db_, "SELECT id FROM game_ids WHERE facebook_id = ?1 ORDER BY id");
        select.bind(1, ids.facebookId);
        bySocialId = rowsOf(select);
    }
    std::int64_t found = 0;
    bool keyed = false;
    // The key proves this row by itself, so no social proof is asked for here.
    if (has(bySocialId, callerRow)) {
        found = callerRow;
        keyed = true;
    } else if (!bySocialId.empty() && socialProven) {
        // Without the caller's own row, the oldest row with the proven social id is taken. keyed
        // stays false, so this device gets a key of its own beside those the row already has.
        found = bySocialId.front();
    }
    // Also reached when rows with the social id exist but neither a key nor a social proof opens
    // them.
    if (found == 0) {
        // A signed-in player on a device that played as a guest keeps the guest's id.
        Statement select(
            db_,
            "SELECT id FROM game_ids WHERE device_id = ?1 AND vendor_id = ?2 AND advertiser_id = ?3"
            " AND (facebook_id = '' OR facebook_id = ?4) ORDER BY id");
        // With an empty social id both halves of the last condition are the same, so only unlinked
        // rows match. Rows linked to another social id stay out in either case.
        select.bind(1, ids.deviceId).bind(2, ids.vendorId).bind(3, ids.advertiserId).bind(4, ids.facebookId);
        const std::vector<std::int64_t> byDevice = rowsOf(select);
        if (has(byDevice, callerRow)) {
            found = callerRow;
            keyed = true;
        } else {
            // Takes the oldest row that has no key yet. When all have one, found stays 0 and the
            // search goes on.
            for (std::int64_t row : byDevice) {
                if (!hasKey(row)) {
                    found = row;
                    break;
                }
            }
        }
        if (found != 0) {
            link(found);
        }
    }
    // The caller's row is kept if no social id was sent, if it is the one already linked, or if
    // the row is unlinked and the new id is proven. A caller linked to "A" who sends "B" does not
    // get the row linked to "A" and goes on to a new one.
    if (found == 0 && callerRow != 0 &&
        (ids.facebookId.empty() || caller->facebookId == ids.facebookId ||
         (caller->facebookId.empty() && linkable))) {
        // New device ids (a reset advertising id) do not cost a proven caller the id.
        found = callerRow;
        keyed = true;
        link(found);
    }
    if (found == 0) {
        Statement insert(db_,
                         "INSERT INTO game_ids (device_id, vendor_id, advertiser_id, facebook_id, created_at)"
                         " VALUES (?1, ?2, ?3, ?4, ?5)");
        insert.bind(1, ids.deviceId).bind(2, ids.vendorId).bind(3, ids.advertiserId);
        // An unproven social id is left out, so the new row does not count as its holder in later
        // lookups.
        insert.bind(4, linkable ? ids.facebookId : std::string());
        insert.bind(5, nowSeconds);
        insert.run();
        // Read under the same lock as the insert, since the value belongs to the connection and
        // the next insert changes it.
        found = sqlite3_last_insert_rowid(db_);
    }
    IssuedGameId issued;
    issued.gameId = std::to_string(kFirstGameId + found);
    // A caller who proved the row goes on with the old key, and newKey stays empty. Otherwise the
    // plain key leaves only in this answer; the table gets its digest, from which it cannot be
    // given out again.
    if (!keyed) {
        issued.newKey = CallerKey::make();
        Statement remember(db_,
                           "INSERT INTO caller_keys (key_hash, game_id, created_at) VALUES (?1, ?2, ?3)");
        remember.bind(1, CallerKey::digest(issued.newKey)).bind(2, found).bind(3, nowSeconds);
        remember.run();
    }
    // The row, its link and its key are kept together, so no answer names an id whose key was not
    // stored.
    transaction.commit();
    return issued;
}

std::optional<ProvenCaller> PlayerStore::callerForKey(const std::string& key) {
    // A key of the wrong form is turned away before a connection is borrowed.
    if (!CallerKey::wellFormed(key)) {
        return std::nullopt;
    }
    const SqliteReaders::Lease reader = readers_->lend();
    Statement select(reader.db(),
                     "SELECT g.id, g.facebook_id FROM caller_keys k JOIN game_ids g ON g.id = k.game_id"
                     " WHERE k.key_hash = ?1");
    // The table holds digests, so the key is digested the same way as when gameIdFor stored it.
    select.bind(1, CallerKey::digest(key));
    if (!select.step()) {
        return std::nullopt;
    }
    // The social id is empty for a guest whose row is not linked.
    return ProvenCaller{std::to_string(kFirstGameId + select.integer(0)), select.text(1)};
}

// Links a game id to a social id if both are still free. Returns false for an empty social id, a
// text that is no game id, an unknown row, or a link on either side, so a second call with the
// same pair returns false too.
bool PlayerStore::linkIfFree(const std::string& gameId, const std::string& facebookId) {
    std::int64_t number = 0;
    if (facebookId.empty() || !parseWholeNumber(gameId, number) || number <= kFirstGameId) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    Statement taken(db_, "SELECT 1 FROM game_ids WHERE facebook_id = ?1 LIMIT 1");
    taken.bind(1, facebookId);
    if (taken.step()) {
        return false;
    }
    // The condition on the empty facebook_id keeps an existing link. A change count of 0 then
    // means that the row is missing or already linked.
    Statement link(db_, "UPDATE game_ids SET facebook_id = ?2 WHERE id = ?1 AND facebook_id = ''");
    link.bind(1, number - kFirstGameId).bind(2, facebookId);
    link.run();
    const bool linked = sqlite3_changes(db_) > 0;
    transaction.commit();
    return linked;
}

// Takes the digest as stored, not the key, and so does no hashing of its own.
std::optional<std::string> PlayerStore::gameIdOfKeyDigest(const std::string& digest) {
    if (digest.empty()) {
        return std::nullopt;
    }
    const SqliteReaders::Lease reader = readers_->lend();
    Statement select(reader.db(), "SELECT game_id FROM caller_keys WHERE key_hash = ?1");
    select.bind(1, digest);
    if (!select.step()) {
        return std::nullopt;
    }
    return std::to_string(kFirstGameId + select.integer(0));
}

double PlayerStore::addRewardPoints(const std::string& playerId, double points) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    // In the update, total is the stored value and excluded.total the new points: 10.5 stored and
    // 2 added give 12.5. A first call stores the points as they are.
    Statement upsert(db_,
                     "INSERT INTO reward_totals (player_id, total) VALUES (?1, ?2)"
                     " ON CONFLICT (player_id) DO UPDATE SET total = total + excluded.total");
    upsert.bind(1, playerId).bind(2, points);
    upsert.run();
    // Read back before the commit and under the same lock, so the result holds this addition and
    // none that came after it.
    Statement select(db_, "SELECT total FROM reward_totals WHERE player_id = ?1");
    select.bind(1, playerId);
    double total = select.step() ? select.real(0) : 0.0;
    transaction.commit();
    return total;
}

void PlayerStore::resetRewardPoints(const std::string& playerId) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    // Sets the row to 0 instead of deleting it, and adds one for a player who had none.
    Statement reset(db_,
                    "INSERT INTO reward_totals (player_id, total) VALUES (?1, 0)"
                    " ON CONFLICT (player_id) DO UPDATE SET total = 0");
    reset.bind(1, playerId);
    reset.run();
    transaction.commit();
}

double PlayerStore::rewardPoints(const std::string& playerId) {
    const SqliteReaders::Lease reader = readers_->lend();
    Statement select(reader.db(), "SELECT total FROM reward_totals WHERE player_id = ?1");
    select.bind(1, playerId);
    // A player without a row has 0 points, the same as after a reset.
    return select.step() ? select.real(0) : 0.0;
}

void PlayerStore::savePushKey(const std::string& playerId, const std::string& platform,
                              const std::string& key, std::int64_t nowSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    // There is one key for each player and platform, and a newer one replaces it.
    Statement upsert(
        db_,
        "INSERT INTO push_keys (player_id, platform, push_key, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (player_id, platform) DO UPDATE SET push_key = excluded.push_key,"
        " updated_at = excluded.updated_at");
    upsert.bind(1, playerId).bind(2, platform).bind(3, key).bind(4, nowSeconds);
    upsert.run();
    transaction.commit();
}

void PlayerStore::unlockMachine(const std::string& playerId, const std::string& machineName,
                                std::int64_t nowSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    // A repeated unlock changes nothing, so the first time stays and with it the machine's place
    // in unlockedMachines.
    Statement insert(
        db_,
        "INSERT INTO unlocked_machines (player_id, machine_name, unlocked_at) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (player_id, machine_name) DO NOTHING");
    insert.bind(1, playerId).bind(2, machineName).bind(3, nowSeconds);
    insert.run();
    transaction.commit();
}

std::vector<std::string> PlayerStore::unlockedMachines(const std::string& playerId) {
    const SqliteReaders::Lease reader = readers_->lend();
    // The name settles the order of machines unlocked at the same time, so the list comes out the
    // same on each call.
    Statement select(reader.db(),
                     "SELECT machine_name FROM unlocked_machines WHERE player_id = ?1 ORDER BY unlocked_at, "
                     "machine_name");
    select.bind(1, playerId);
    std::vector<std::string> result;
    while (select.step()) result.push_back(select.text(0));
    return result;
}

void PlayerStore::saveProfile(const std::string& playerId, const std::string& gameId,
                              const std::string& profileJson, std::int64_t nowSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    // The latest profile replaces the whole earlier one, game id included; nothing is merged. The
    // JSON text is stored without being parsed here.
    Statement upsert(db_,
                     "INSERT INTO profiles (player_id, game_id, profile, updated_at) VALUES (?1, ?2, ?3, ?4)"
                     " ON CONFLICT (player_id) DO UPDATE SET game_id = excluded.game_id,"
                     " profile = excluded.profile, updated_at = excluded.updated_at");
    upsert.bind(1, playerId).bind(2, gameId).bind(3, profileJson).bind(4, nowSeconds);
    upsert.run();
    transaction.commit();
}

// Adds a row on each call, also for the same body; storeUploadOnce is the form that knows repeats.
void PlayerStore::storeUpload(const std::string& endpoint, std::int64_t receivedAtMs, const std::string& body,
                              const std::string& fieldsJson) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    Statement insert(db_,
                     "INSERT INTO uploads (endpoint, received_at, body, fields) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, endpoint).bind(2, receivedAtMs).bindBlob(3, body).bind(4, fieldsJson);
    insert.run();
    transaction.commit();
}

// Stores an upload once for an endpoint and key, and answers a repeat with the reply kept from the
// first time. The body and reply of the repeat are dropped. The same key at another endpoint
// counts as new.
std::string PlayerStore::storeUploadOnce(const std::string& endpoint, const std::string& key,
                                         std::int64_t receivedAtMs, const std::string& body,
                                         const std::string& fieldsJson, const std::string& reply) {
    // Without a key a repeat cannot be told apart, so each upload is stored. This comes before the
    // lock because storeUpload takes the mutex itself.
    if (key.empty()) {
        storeUpload(endpoint, receivedAtMs, body, fieldsJson);
        return reply;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(db_);
    Statement known(db_, "SELECT reply FROM upload_keys WHERE endpoint = ?1 AND upload_key = ?2");
    known.bind(1, endpoint).bind(2, key);
    if (known.step()) {
        // Leaves without a commit, as nothing has been written.
        return known.text(0);
    }
    Statement insert(db_,
                     "INSERT INTO uploads (endpoint, received_at, body, fields) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, endpoint).bind(2, receivedAtMs).bindBlob(3, body).bind(4, fieldsJson);
    insert.run();
    // The key is kept in the same transaction as the upload, so a failure cannot leave a key that
    // answers for a body that was not stored.
    Statement remember(db_, "INSERT INTO upload_keys (endpoint, upload_key, reply) VALUES (?1, ?2, ?3)");
    remember.bind(1, endpoint).bind(2, key).bind(3, reply);
    remember.run();
    transaction.commit();
    return reply;
}

std::vector<StoredUpload> PlayerStore::uploads(const std::string& endpointFilter) {
    const SqliteReaders::Lease reader = readers_->lend();
    // An empty filter gives the uploads of all endpoints; ?1 stands twice in the query but is
    // bound once. Ordering by id gives them as they were stored.
    Statement select(reader.db(),
                     "SELECT id, endpoint, received_at, body, fields FROM uploads"
                     " WHERE ?1 = '' OR endpoint = ?1 ORDER BY id");
    select.bind(1, endpointFilter);
    std::vector<StoredUpload> result;
    while (select.step()) {
        // The columns must stay in the order of the fields of StoredUpload. Whole bodies are
        // loaded, so memory use grows with the uploads matched.
        result.push_back(
            {select.integer(0), select.text(1), select.integer(2), select.blob(3), select.text(4)});
    }
    return result;
}

}  // namespace server
