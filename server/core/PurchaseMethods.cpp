/*
 * Turns a signed store receipt into coins, tokens and items on a player's record, once per order.
 * A request goes from call to validate, which checks the signature, matches the receipt to the
 * request, finds the buyer, and only then looks the order up. A new order is priced by packRow and
 * bundleFor from server data, stored with its reply in the OrderStore, and then credited through
 * the PlayerStore. A repeated order skips the pricing and is credited from its stored reply, so
 * both paths hand out the same amounts.
 */
#include "server/core/PurchaseMethods.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

#include "server/core/JsonText.h"
#include "server/core/KeyFile.h"

namespace server {
namespace {

constexpr const char* kGooglePlayMethod = "InappPurchase.validateGPInAppPurchase";
constexpr const char* kAmazonMethod = "InappPurchase.validateAmazonInAppPurchase";
// Caps the decoded receipt at 65536 bytes. base64Decode uses twice this as a coarse limit on the
// encoded text, and validate applies the exact one afterwards.
constexpr size_t kMaxReceiptBytes = 64 * 1024;

// The "data" wrapper is part of what gets stored: credit later reads the amounts from
// reply["data"]["bundle"], so a change of shape here also affects replies already kept with
// orders.
Json::Value replyWith(const Json::Value& data) {
    Json::Value result(Json::objectValue);
    result["data"] = data;
    return result;
}

// Every refusal in validate gives this same reply, which carries no reason.
Json::Value failed() {
    Json::Value data(Json::objectValue);
    data["status"] = "fail";
    return replyWith(data);
}

std::optional<std::string> base64Decode(const std::string& text) {
    // Base64 comes in groups of four characters. Refusing empty text and partial groups here also
    // makes the look at the last two characters below stay in bounds.
    if (text.empty() || text.size() % 4 != 0 || text.size() > kMaxReceiptBytes * 2) {
        return std::nullopt;
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here. "QQ==" decodes to
    // length 3 with padding 2, which leaves the single byte "A"; without the cut, a decoded text
    // would end in stray zero bytes.
    size_t padding = text[text.size() - 1] == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
    out.resize(static_cast<size_t>(length) - padding);
    return out;
}

// CRYPTO_memcmp takes the same time wherever the texts differ, so timing does not tell how much of
// a signature matched. It needs equal lengths, hence the size test first.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A missing key, a value of another type and a non-object all read as empty text, so callers need
// only one test for empty. The isObject test comes first because JsonCpp does not allow a key
// lookup on, say, an array or a string.
std::string text(const Json::Value& object, const char* key) {
    return object.isObject() && object[key].isString() ? object[key].asString() : std::string();
}

// A whole number from a number or a text of digits; 0 otherwise.
// An event runs while the clock stands between its "startTime" and "endTime" (seconds; 0 for
// either leaves that side open).
bool runningAt(const Json::Value& event, std::int64_t now) {
    const Json::Value& data = event["data"];
    const std::int64_t start = data["startTime"].isNumeric() ? data["startTime"].asInt64() : 0;
    const std::int64_t end = data["endTime"].isNumeric() ? data["endTime"].asInt64() : 0;
    // The start is inclusive and the end exclusive: with 100 and 200, the event runs at 100 and at
    // 199 but not at 200.
    return (start == 0 || now >= start) && (end == 0 || now < end);
}

long long amount(const Json::Value& value) {
    if (value.isIntegral()) {
        return value.asLargestInt();
    }
    if (value.isDouble()) {
        // Drops the fraction: 12.9 becomes 12.
        return static_cast<long long>(value.asDouble());
    }
    if (value.isString()) {
        // Reads the leading digits and ignores the rest, so "1500" gives 1500, "12abc" gives 12
        // and "abc" gives 0.
        return std::strtoll(value.asCString(), nullptr, 10);
    }
    return 0;
}

std::string priceText(const Json::Value& price) {
    if (price.isString()) {
        return price.asString();
    }
    std::ostringstream out;
    // The stream's default precision keeps six significant digits: 4.99 prints as "4.99", but
    // 12345.67 as "12345.7". A price given as text passes through unchanged above.
    out << price.asDouble();
    return out.str();
}

// The amounts go out as text, and credit turns them back into numbers with amount.
Json::Value coinsAndTokens(long long coins, long long tokens) {
    Json::Value bundle(Json::objectValue);
    bundle["coins"] = std::to_string(coins);
    bundle["tokens"] = std::to_string(tokens);
    return bundle;
}

bool startsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

PurchaseMethods::PurchaseMethods(OrderStore& orders, PlayerStore& players, const DataFolder& data,
                                 const ServerClock& clock, std::string receiptKey, ClubTier clubTier)
    : orders_(orders),
      players_(players),
      data_(data),
      clock_(clock),
      receiptKey_(std::move(receiptKey)),
      clubTier_(std::move(clubTier)) {}

bool PurchaseMethods::has(const std::string& method) const {
    return method == kGooglePlayMethod || method == kAmazonMethod;
}

Json::Value PurchaseMethods::call(const std::string& method, const RpcParams& params,
                                  const std::optional<ProvenCaller>& caller) const {
    // Any name other than the Amazon one is handled as Google Play, so has must have accepted the
    // method before this is called.
    return validate(method == kAmazonMethod, params, caller);
}

std::string PurchaseMethods::readKeyFile(const std::string& path) {
    // The namespace qualifier is needed because this member hides the free function of the same
    // name. An empty key makes validate refuse every request.
    return server::readKeyFile(path, "every receipt is refused");
}

std::string PurchaseMethods::signature(const std::string& key, const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    // Base64 writes four characters for each started group of three bytes: the 32-byte SHA-256
    // digest gives 4 * 11 = 44. EVP_EncodeBlock also writes a closing zero, which lands on the
    // string's own terminator.
    std::string encoded(4 * ((length + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, static_cast<int>(length));
    return encoded;
}

void PurchaseMethods::credit(const std::string& playerId, const std::string& store,
                             const std::string& orderId, const std::string& itemId,
                             const Json::Value& reply) const {
    // A bought daily bonus is a game owed to the player: the record holds it, due at once, with the
    // order's credit, so a reply or a save the game lost does not lose the game.
    std::vector<Attribute> granted;
    if (itemId == kDailyBonusItem) {
        // Setting the last bonus one full period back makes the next one due now: at clock 1000000
        // with a period of 86400 the record gets 913600.
        granted = {
            {"dailyBonusIsPurchased_", "S", "true"},
            {"lastDailyBonusTime", "N", std::to_string(clock_.nowSeconds() - data_.dailyBonusSeconds())}};
    }
    // The amounts come from the reply, not from the pack, so a repeat after a price sheet changed
    // still credits what the player was first told. creditOrder ignores an order it has already
    // credited, which is why validate may call this on every repeat.
    players_.creditOrder(playerId, store, orderId,
                         {{"coins", amount(reply["data"]["bundle"]["coins"])},
                          {"tokens", amount(reply["data"]["bundle"]["tokens"])}},
                         granted);
}

Json::Value PurchaseMethods::validate(bool amazon, const RpcParams& params,
                                      const std::optional<ProvenCaller>& caller) const {
    const std::optional<std::string> playerId = params.text(0);
    const std::optional<Json::Value> request = params.object(1);
    // Without a receipt key no signature can be checked, so an empty one refuses everything
    // instead of letting receipts through.
    if (!caller || !playerId || playerId->empty() || !request || receiptKey_.empty()) {
        return failed();
    }
    const std::string itemId = text(*request, "itemId");
    const std::string orderId = text(*request, "transactionID");
    // What the store signed, and the signature as the client passes it on.
    std::string purchase;
    std::string signedAs;
    if (amazon) {
        // For Amazon the signed text arrives as it is and the signature is wrapped in base64 once
        // more; for Google Play it is the other way round. Text that fails to decode becomes empty
        // and is refused below.
        purchase = text(*request, "purchaseToken");
        signedAs = base64Decode(text(*request, "responseData")).value_or("");
    } else {
        purchase = base64Decode(text(*request, "responseData")).value_or("");
        signedAs = text(*request, "signature");
    }
    Json::Value receipt;
    // The order matters: size and signature are checked before parseJson, so only text signed with
    // the receipt key is parsed, and the fields compared below can be relied on as signed.
    if (itemId.empty() || orderId.empty() || purchase.empty() || purchase.size() > kMaxReceiptBytes ||
        !sameText(signature(receiptKey_, purchase), signedAs) || !parseJson(purchase, receipt) ||
        !receipt.isObject()) {
        return failed();
    }
    // The request's own item and order ids are unsigned, so both must equal the signed ones.
    // Otherwise a receipt for a cheap pack could be presented for a dear one.
    const std::string productId = std::string(amazon ? kAmazonPackage : kGooglePlayPackage) + "." + itemId;
    const std::string receiptOrder = text(receipt, amazon ? "receiptId" : "orderId");
    if (text(receipt, "productId") != productId || receiptOrder != orderId ||
        (amazon && text(receipt, "userId") != text(*request, "amazonUserId"))) {
        return failed();
    }
    // The buyer the store signed in: a receipt bought by another player (or naming none, as one
    // bought before receipts named buyers) credits no one here, and stays good for its buyer.
    const std::optional<std::string> buyer = players_.gameIdOfKeyDigest(text(receipt, "obfuscatedAccountId"));
    if (!buyer || *buyer != caller->gameId) {
        return failed();
    }
    const char* store = amazon ? "amazon" : "googleplay";
    // Looked up before pricing, so a paid order still gets its reply after its pack has left the
    // sheets.
    if (std::optional<OrderStore::Order> known = orders_.find(store, orderId)) {
        Json::Value stored;
        // The same player again: its first reply may have been lost, and a paid order must not
        // become worthless.
        if (known->playerId == *playerId && parseJson(known->reply, stored)) {
            credit(*playerId, store, orderId, itemId, stored);
            return stored;
        }
        return failed();
    }
    const Json::Value pack =
        packRow(itemId, startsWith(text((*request)["bundle"], "offerName"), "strikeOut"));
    if (!pack.isObject()) {
        return failed();
    }
    Json::Value data(Json::objectValue);
    data["status"] = "success";
    data["amount"] = priceText(pack["price"]);
    data["analyticsValue"] = priceText(pack["price"]);
    // Worked out before the order is stored, because bundleFor counts the player's orders for the
    // starter offer and must not count this one.
    data["bundle"] = bundleFor(pack, (*request)["bundle"], *playerId);
    bool storedNow = false;
    const OrderStore::Order order =
        orders_.remember(store, orderId, productId, (*request)["isLive"].asBool(),
                         {*playerId, writeJson(replyWith(data))}, clock_.nowSeconds(), &storedNow);
    Json::Value stored;
    // Another request may have stored the same order since the lookup above. What remember returns
    // decides: the order must belong to this player, and its reply is used in place of the one
    // built here.
    if (order.playerId != *playerId || !parseJson(order.reply, stored)) {
        return failed();
    }
    // The game adds the bundle to what it knows the server holds, never as an offset. The credit is
    // kept with the record by the order, so it happens once even when the server stopped between
    // storing the order and crediting it, and the record's list of credited orders tells the game
    // whether the balances it loaded already hold this one.
    credit(*playerId, store, orderId, itemId, stored);
    (void)storedNow;
    return stored;
}

Json::Value PurchaseMethods::remoteContent() const {
    std::ifstream file(data_.filesRoot() + "/remote/content.json", std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    Json::Value content;
    // A file that is absent or does not parse gives a null value, in which lookups find nothing,
    // so its offers simply do not match.
    return file && parseJson(read.str(), content) ? content : Json::Value();
}

Json::Value PurchaseMethods::packRow(const std::string& itemId, bool strikeOutFirst) const {
    const char* sheets[] = {"inAppPurchase", "inappStrikeout"};
    // An id may stand in both sheets and the first match wins, so a strike-out offer has to search
    // its own sheet first.
    if (strikeOutFirst) {
        std::swap(sheets[0], sheets[1]);
    }
    for (const char* sheet : sheets) {
        for (const Json::Value& row : data_.sheets()[sheet]) {
            if (text(row, "id") == itemId) {
                return row;
            }
        }
    }
    // The remote-variable packs are sold too when that service is on.
    for (const Json::Value& row : remoteContent()["iapProducts"]) {
        if (text(row, "id") == itemId) {
            return row;
        }
    }
    return Json::Value();
}

Json::Value PurchaseMethods::bundleFor(const Json::Value& pack, const Json::Value& claim,
                                       const std::string& playerId) const {
    const std::string category = text(pack, "category");
    const std::string itemId = text(pack, "id");
    // What "value" means depends on the category. With value 500 and tokens 20, a "zephTokens"
    // pack gives 0 coins and 500 tokens, a "dailyscratchers" pack gives nothing, and any other
    // gives 500 coins and 20 tokens.
    const long long value = amount(pack["value"]);
    Json::Value plain = category == "dailyscratchers" ? coinsAndTokens(0, 0)
                        : category == "zephTokens"    ? coinsAndTokens(0, value)
                                                      : coinsAndTokens(value, amount(pack["tokens"]));
    // The client only names an offer; the amounts come from the server's own data. An offer that
    // matches nothing falls back to the pack's plain amounts, so a paid order is still credited.
    const std::string offer = text(claim, "offerName");
    if (offer.empty()) {
        return plain;
    }
    if (offer == "LTEM_" || offer == "STARTER_") {
        const bool starter = offer == "STARTER_";
        if (starter && orders_.countFor(playerId) > 0) {
            std::cerr << "glimmerhall-server: a starter pack for a player who paid before: " << itemId
                      << " credited as the pack\n";
            return plain;
        }
        const std::int64_t now = clock_.nowSeconds();
        // Event data has rows "tier0" to "tier4". The clamp keeps a level outside that range on an
        // existing name, so 7 reads "tier4"; without a tier lookup the player counts as tier 0.
        const std::string tier =
            "tier" + std::to_string(clubTier_ ? std::clamp(clubTier_(playerId), 0, 4) : 0);
        for (const Json::Value& event : data_.events()) {
            if (!runningAt(event, now)) {
                continue;
            }
            const Json::Value& eventData = event["data"];
            if (starter && text(event, "type") == "newplayeroffer" &&
                text(eventData, "npsPackName") == itemId) {
                return coinsAndTokens(amount(eventData["npsCoinValue"]), amount(eventData["npsTokenValue"]));
            }
            const Json::Value& row = eventData[tier];
            // A popup pays by the player's tier row, whereas the starter offer above has one pair
            // of amounts for everyone. The first running event that names this pack decides.
            if (!starter && text(event, "type") == "popup" && text(row, "packName") == itemId) {
                return coinsAndTokens(amount(row["coinValue"]), amount(row["tokenValue"]));
            }
        }
    } else if (offer == "OOC_" || offer == "LOC_") {
        for (const Json::Value& row : data_.sheets()["outOfCoins"]) {
            // The sheet's types lack the trailing underscore, so "OOC_" is compared as "OOC".
            if (text(row, "type") == offer.substr(0, 3) && text(row, "pack") == itemId) {
                return coinsAndTokens(amount(row["coins"]), amount(row["tokens"]));
            }
        }
    } else if (offer == "DD_") {
        const Json::Value content = remoteContent();
        const Json::Value& deal = content["ddValues"];
        // Both switches must be on, and they differ in type: the first is read as a boolean, the
        // second must be the text "true".
        if (content["dailyDealActive"].asBool() && text(deal, "singleOfferActive") == "true" &&
            text(deal, "singleOfferPack") == itemId) {
            return coinsAndTokens(amount(deal["coins"]), amount(deal["tokens"]));
        }
    } else if (offer.size() > 1 && offer.back() == '_') {
        // A store cart's tag: the cart sells the pack's own row.
        return plain;
    }
    std::cerr << "glimmerhall-server: no offer " << offer << " for " << itemId
              << ": the pack's amounts credited\n";
    return plain;
}

}  // namespace server
