#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace server {

// The purchase orders the server validated, in their own SQLite file beside the player records:
// each order once, with its player, product, the client's live flag (kept, never trusted) and the
// reply it got, so a repeat of the same order can be answered the same.
class OrderStore {
public:
    struct Order {
        std::string playerId;
        std::string reply;  // JSON text
    };

    explicit OrderStore(const std::string& databasePath);
    ~OrderStore();
    OrderStore(const OrderStore&) = delete;
    OrderStore& operator=(const OrderStore&) = delete;

    std::optional<Order> find(const std::string& store, const std::string& orderId);
    // Stores the order unless it is there already; returns the order as stored, so of two
    // validations of one order at once, both see the first. storedNow tells the one that stored it.
    Order remember(const std::string& store, const std::string& orderId, const std::string& productId,
                   bool isLive, const Order& order, std::int64_t nowSeconds, bool* storedNow = nullptr);

    // The orders validated for a player.
    std::int64_t countFor(const std::string& playerId);

private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace server
