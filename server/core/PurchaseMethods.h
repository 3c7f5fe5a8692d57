#pragma once

#include <json/json.h>

#include <functional>
#include <optional>
#include <string>

#include "server/core/DataFolder.h"
#include "server/core/JsonRpc.h"
#include "server/core/OrderStore.h"
#include "server/core/PlayerStore.h"
#include "server/core/ServerClock.h"

namespace server {

// Receipt validation: "InappPurchase.validateGPInAppPurchase" and
// "InappPurchase.validateAmazonInAppPurchase" (player id, request object, null). A receipt is good
// when its signature is the HMAC-SHA256 of its purchase under the receipt key, its product is the
// store's package word, "." and the request's "itemId", and its order is the request's
// "transactionID". An order validates once: the same player asking again gets the stored success,
// anyone else "fail". A receipt names its buyer inside the signature ("obfuscatedAccountId", the
// SHA-256 of the buyer's player key, as a real store's obfuscated account id) and credits only a
// caller of that buyer's game id. What a success credits comes from the server's data, never from
// the client: an offer counts only while it runs, at the player's own club tier, a starter pack
// only for a player with no validated order; it goes onto the player's record once per order, so
// the game books it as known to the server.
class PurchaseMethods {
public:
    static constexpr const char* kGooglePlayPackage = "com.kestrane";
    static constexpr const char* kAmazonPackage = "com.kestrane.glimmerhall";
    // The pack that buys the daily bonus again.
    static constexpr const char* kDailyBonusItem = "dailyscratchers";

    // An empty key refuses every receipt.
    // The club tier (0-4) of a player record, by the club's own points.
    using ClubTier = std::function<int(const std::string& playerId)>;

    PurchaseMethods(OrderStore& orders, PlayerStore& players, const DataFolder& data,
                    const ServerClock& clock, std::string receiptKey, ClubTier clubTier);

    bool has(const std::string& method) const;
    Json::Value call(const std::string& method, const RpcParams& params,
                     const std::optional<ProvenCaller>& caller) const;

    // The key's text in a file (a trailing line break dropped); empty, with a line on stderr, when
    // the file cannot be read.
    static std::string readKeyFile(const std::string& path);
    // The base64 HMAC-SHA256 of the text under the key, as the store signs.
    static std::string signature(const std::string& key, const std::string& text);

private:
    Json::Value validate(bool amazon, const RpcParams& params,
                         const std::optional<ProvenCaller>& caller) const;
    // Credits a stored order's bundle to its buyer once.
    void credit(const std::string& playerId, const std::string& store, const std::string& orderId,
                const std::string& itemId, const Json::Value& reply) const;
    // "coins" and "tokens" of what the pack, or the running offer its bundle names, gives the player.
    Json::Value bundleFor(const Json::Value& pack, const Json::Value& claim,
                          const std::string& playerId) const;
    Json::Value packRow(const std::string& itemId, bool strikeOutFirst) const;
    // The remote variables' content file as it is served; null when it does not read.
    Json::Value remoteContent() const;

    OrderStore& orders_;
    PlayerStore& players_;
    const DataFolder& data_;
    const ServerClock& clock_;
    std::string receiptKey_;
    ClubTier clubTier_;
};

}  // namespace server
