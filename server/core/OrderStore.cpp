#include "server/core/OrderStore.h"

#include <sqlite3.h>

#include "server/core/PlayerStore.h"

namespace server {
namespace {

void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

// A prepared statement closed on every path out.
struct Prepared {
    Prepared(sqlite3* db, const char* sql) {
        check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), "prepare failed");
    }
    ~Prepared() { sqlite3_finalize(stmt); }
    void text(int index, const std::string& value) {
        sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    std::string column(int index) const {
        const unsigned char* p = sqlite3_column_text(stmt, index);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt, index)))
                 : std::string();
    }
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace

OrderStore::OrderStore(const std::string& databasePath) {
    if (sqlite3_open(databasePath.c_str(), &db_) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + databasePath + ": " + message);
    }
    check(db_,
          sqlite3_exec(db_,
                       "PRAGMA journal_mode=WAL;"
                       "CREATE TABLE IF NOT EXISTS orders (store TEXT NOT NULL, order_id TEXT NOT NULL, "
                       "player_id TEXT NOT NULL, product_id TEXT NOT NULL, is_live INTEGER NOT NULL, "
                       "reply TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (store, order_id));",
                       nullptr, nullptr, nullptr),
          "cannot make the orders table");
}

OrderStore::~OrderStore() {
    sqlite3_close(db_);
}

std::optional<OrderStore::Order> OrderStore::find(const std::string& store, const std::string& orderId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Prepared select(db_, "SELECT player_id, reply FROM orders WHERE store = ?1 AND order_id = ?2");
    select.text(1, store);
    select.text(2, orderId);
    const int rc = sqlite3_step(select.stmt);
    check(db_, rc, "reading an order failed");
    if (rc != SQLITE_ROW) {
        return std::nullopt;
    }
    return Order{select.column(0), select.column(1)};
}

OrderStore::Order OrderStore::remember(const std::string& store, const std::string& orderId,
                                       const std::string& productId, bool isLive, const Order& order,
                                       std::int64_t nowSeconds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Prepared insert(db_,
                        "INSERT OR IGNORE INTO orders (store, order_id, player_id, product_id, is_live, reply, "
                        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert.text(1, store);
        insert.text(2, orderId);
        insert.text(3, order.playerId);
        insert.text(4, productId);
        sqlite3_bind_int(insert.stmt, 5, isLive ? 1 : 0);
        insert.text(6, order.reply);
        sqlite3_bind_int64(insert.stmt, 7, nowSeconds);
        check(db_, sqlite3_step(insert.stmt), "storing an order failed");
    }
    return find(store, orderId).value_or(order);
}

}  // namespace server
