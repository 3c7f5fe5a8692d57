/*
 * Keeps validated orders in SQLite, keyed by store and order id, so that the first reply to an
 * order can be given again. remember inserts and then reads back through find, which makes the row
 * in the table decide the answer. One connection serves all calls, and the mutex keeps each
 * statement and the reading of its result together.
 */
#include "server/core/OrderStore.h"

#include <sqlite3.h>

#include "server/core/SqliteStatement.h"

namespace server {

OrderStore::OrderStore(const std::string& databasePath)
    : db_(openSqlite(databasePath,
                     "CREATE TABLE IF NOT EXISTS orders (store TEXT NOT NULL, order_id TEXT NOT NULL, "
                     "player_id TEXT NOT NULL, product_id TEXT NOT NULL, is_live INTEGER NOT NULL, "
                     "reply TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (store, order_id));",
                     "cannot make the orders table")) {}

OrderStore::~OrderStore() {
    sqlite3_close(db_);
}

std::optional<OrderStore::Order> OrderStore::find(const std::string& store, const std::string& orderId) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteStatement select(db_, "SELECT player_id, reply FROM orders WHERE store = ?1 AND order_id = ?2");
    select.text(1, store);
    select.text(2, orderId);
    const int rc = sqlite3_step(select.stmt);
    // Errors are raised here, so anything but a row below means that the order is not known.
    checkSqlite(db_, rc, "reading an order failed");
    if (rc != SQLITE_ROW) {
        return std::nullopt;
    }
    return Order{select.column(0), select.column(1)};
}

OrderStore::Order OrderStore::remember(const std::string& store, const std::string& orderId,
                                       const std::string& productId, bool isLive, const Order& order,
                                       std::int64_t nowSeconds, bool* storedNow) {
    {
        // The lock ends with this block because find takes the same mutex, which a thread cannot
        // lock twice.
        std::lock_guard<std::mutex> lock(mutex_);
        SqliteStatement insert(
            db_,
            "INSERT OR IGNORE INTO orders (store, order_id, player_id, product_id, is_live, reply, "
            "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert.text(1, store);
        insert.text(2, orderId);
        insert.text(3, order.playerId);
        insert.text(4, productId);
        insert.integer(5, isLive ? 1 : 0);
        insert.text(6, order.reply);
        insert.integer(7, nowSeconds);
        checkSqlite(db_, sqlite3_step(insert.stmt), "storing an order failed");
        // The change count is 1 after an insert and 0 when the order was there already. It belongs
        // to the connection, so it must be read before the lock is given up.
        if (storedNow != nullptr) {
            *storedNow = sqlite3_changes(db_) > 0;
        }
    }
    // For a repeated order this gives the player and reply of the first one, not those passed in.
    return find(store, orderId).value_or(order);
}

std::int64_t OrderStore::countFor(const std::string& playerId) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteStatement select(db_, "SELECT COUNT(*) FROM orders WHERE player_id = ?1");
    select.text(1, playerId);
    const int rc = sqlite3_step(select.stmt);
    checkSqlite(db_, rc, "reading the orders failed");
    // COUNT gives one row even for a player without orders, with 0 in it.
    return rc == SQLITE_ROW ? select.integerColumn(0) : 0;
}

}  // namespace server
