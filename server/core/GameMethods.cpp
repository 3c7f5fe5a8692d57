#include "server/core/GameMethods.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "server/core/JsonText.h"
#include "server/core/NumberText.h"
#include "server/core/Utf8Text.h"

namespace server {

namespace {

constexpr size_t kMaxIdLength = 128;
constexpr size_t kMaxTextLength = 4096;
constexpr size_t kMaxAttributes = 2000;
constexpr size_t kMaxAttributeNameLength = 128;
constexpr size_t kMaxAttributeValueLength = 256 * 1024;
constexpr double kMaxRewardPoints = 1e12;
// Kept by the server, never written by a client: which orders the record's balances already hold,
// and the key of a delta.
constexpr const char* kCreditedOrdersName = "creditedOrders_";
constexpr const char* kOffsetIdName = "offsetId";

[[noreturn]] void invalid(const std::string& message) {
    throw RpcFailure(kInvalidParams, message);
}

bool isPrintable(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

std::string textParam(const RpcParams& params, size_t index, const char* name,
                      size_t maxLength = kMaxTextLength) {
    std::optional<std::string> text = params.text(index);
    if (!text) {
        invalid(std::string(name) + " must be a text");
    }
    if (text->size() > maxLength || !isPrintable(*text)) {
        invalid(std::string(name) + " is not acceptable");
    }
    return *text;
}

std::string playerIdParam(const RpcParams& params, size_t index) {
    std::optional<std::string> id = params.text(index);
    if (!id || !GameMethods::isPlayerId(*id)) {
        invalid("a player id is required");
    }
    return *id;
}

// The amounts a record holds, which offsets move and which stay within 0..PlayerStore::kMaxBalance.
constexpr const char* kBalances[] = {"coins", "tokens", "xp"};

bool isBalance(const std::string& name) {
    return std::find(std::begin(kBalances), std::end(kBalances), name) != std::end(kBalances);
}

constexpr const char* kDailyBonusTime = "lastDailyBonusTime";

bool isAttributeName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxAttributeNameLength && isPrintable(name);
}

// One attribute from its update form {"Value": {"S"|"N": text}}; the bare {"S"|"N": text} is taken too.
bool readAttribute(const std::string& name, const Json::Value& wrapped, Attribute& out) {
    if (!wrapped.isObject()) {
        return false;
    }
    const Json::Value& tagged = wrapped.isMember("Value") ? wrapped["Value"] : wrapped;
    if (!tagged.isObject()) {
        return false;
    }
    for (const char* tag : {"S", "N"}) {
        if (!tagged.isMember(tag)) {
            continue;
        }
        const Json::Value& value = tagged[tag];
        std::string text;
        if (value.isString()) {
            text = value.asString();
        } else if (value.isNumeric()) {
            text = numberText(value);
        } else {
            return false;
        }
        if (text.size() > kMaxAttributeValueLength) {
            return false;
        }
        out = {name, tag, text};
        return true;
    }
    return false;
}

Json::Value attributeValue(const Attribute& attribute) {
    Json::Value tagged(Json::objectValue);
    tagged[attribute.type] = attribute.value;
    return tagged;
}

Json::Value wrapped(const Json::Value& tagged) {
    Json::Value value(Json::objectValue);
    value["Value"] = tagged;
    return value;
}

Json::Value withData(const Json::Value& data) {
    Json::Value result(Json::objectValue);
    result["data"] = data;
    return result;
}

bool isAbsoluteUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

bool GameMethods::isPlayerId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdLength) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':' || c == '@' || c == '+';
    });
}

GameMethods::GameMethods(PlayerStore& store, const DataFolder& data, const ServerClock& clock)
    : store_(store), data_(data), clock_(clock) {
    auto bind = [this](Json::Value (GameMethods::*method)(const RpcParams&) const) {
        return [this, method](const RpcParams& params) { return (this->*method)(params); };
    };
    methods_ = {
        {"User.getData", bind(&GameMethods::getData)},
        {"User.setData", bind(&GameMethods::setData)},
        {"User.setOffsetData", bind(&GameMethods::setOffsetData)},
        {"User.getServerTime", bind(&GameMethods::getServerTime)},
        {"User.setApnsKey", bind(&GameMethods::setApnsKey)},
        {"User.setRewardPoints", bind(&GameMethods::setRewardPoints)},
        {"User.unsetRewardPoints", bind(&GameMethods::unsetRewardPoints)},
        {"User.setUnlockMachines", bind(&GameMethods::setUnlockMachines)},
        {"User.getDailyBonusTime", bind(&GameMethods::getDailyBonusTime)},
        {"Device.syncToFacebook", bind(&GameMethods::syncToFacebook)},
        {"GameData.getGameConfig", bind(&GameMethods::getGameConfig)},
        {"GameData.getGameData", bind(&GameMethods::getGameData)},
        {"GameData.getMachineConfig", bind(&GameMethods::getMachineConfig)},
        {"TimeEventData.getEvents", bind(&GameMethods::getEvents)},
    };
}

Json::Value GameMethods::call(const std::string& method, const RpcParams& params,
                              CallContext& context) const {
    if (method == "User.getGameId") {
        return getGameId(params, context);
    }
    auto it = methods_.find(method);
    if (it == methods_.end()) {
        throw RpcFailure(kMethodNotFound, "Method not found");
    }
    return it->second(params);
}

void GameMethods::setBaseUrl(const std::string& baseUrl) {
    std::lock_guard<std::mutex> lock(baseUrlMutex_);
    baseUrl_ = baseUrl;
}

std::string GameMethods::baseUrl() const {
    std::lock_guard<std::mutex> lock(baseUrlMutex_);
    return baseUrl_;
}

// (device id, social-network id, vendor id, advertising id, reserved); the key of an id handed
// out now goes back in the HTTP layer, never in the result.
Json::Value GameMethods::getGameId(const RpcParams& params, CallContext& context) const {
    DeviceIds ids;
    ids.deviceId = textParam(params, 0, "device id", kMaxIdLength * 2);
    ids.facebookId = textParam(params, 1, "social-network id", kMaxIdLength);
    ids.vendorId = textParam(params, 2, "vendor id", kMaxIdLength * 2);
    ids.advertiserId = textParam(params, 3, "advertising id", kMaxIdLength * 2);
    Json::Value data(Json::objectValue);
    // A social-network id is taken only with the social network's proof of it.
    const bool socialProven = !ids.facebookId.empty() && context.socialId == ids.facebookId;
    const IssuedGameId issued = store_.gameIdFor(ids, context.caller, socialProven, clock_.nowSeconds());
    context.newKey = issued.newKey;
    data["id"] = issued.gameId;
    return withData(data);
}

// (player id) -> the player item without the "Value" wrapper; empty for a new player.
Json::Value GameMethods::getData(const RpcParams& params) const {
    std::string playerId = playerIdParam(params, 0);
    Json::Value item(Json::objectValue);
    for (const Attribute& attribute : store_.attributes(playerId)) {
        item[attribute.name] = attributeValue(attribute);
    }
    const std::vector<std::string> orders = store_.creditedOrders(playerId);
    if (!orders.empty()) {
        Json::Value list(Json::arrayValue);
        for (const std::string& order : orders) list.append(order);
        item[kCreditedOrdersName] = attributeValue({kCreditedOrdersName, "S", writeJson(list)});
    }
    return withData(item);
}

// (player id, item in update form) -> the attributes written, in update form.
Json::Value GameMethods::setData(const RpcParams& params) const {
    std::string playerId = playerIdParam(params, 0);
    std::optional<Json::Value> item = params.object(1);
    if (!item) {
        invalid("the player item must be an object");
    }
    if (item->size() > kMaxAttributes) {
        invalid("too many attributes");
    }
    std::vector<Attribute> attributes;
    for (const std::string& name : item->getMemberNames()) {
        Attribute attribute;
        if (!isAttributeName(name) || name == kCreditedOrdersName ||
            !readAttribute(name, (*item)[name], attribute)) {
            invalid("attribute " + std::string(cutAtCharacter(name, kMaxAttributeNameLength)) +
                    " is not in attribute form");
        }
        std::int64_t time = 0;
        if (name == kDailyBonusTime && !parseWholeNumber(attribute.value, time)) {
            invalid(name + " must be a whole number of seconds");
        }
        std::int64_t balance = 0;
        if (isBalance(name) &&
            (!parseWholeNumber(attribute.value, balance) || !PlayerStore::balanceInRange(balance))) {
            invalid(name + " must be a whole number from 0 to " + std::to_string(PlayerStore::kMaxBalance));
        }
        attributes.push_back(std::move(attribute));
    }
    // The daily bonus is timed on the server's clock: a written time never lies ahead of it, nor
    // before the time stored already, nor (for a record without one) before a bonus due now.
    const std::int64_t now = clock_.nowSeconds();
    const std::int64_t dueNow = now - data_.dailyBonusSeconds();
    store_.writeAttributes(playerId, attributes,
                           [now, dueNow](Attribute& attribute, const std::optional<std::string>& stored) {
                               if (attribute.name != kDailyBonusTime) {
                                   return;
                               }
                               std::int64_t written = 0;
                               std::int64_t floor = dueNow;
                               if (stored && parseWholeNumber(*stored, floor)) {
                                   floor = std::min(floor, now);
                               }
                               parseWholeNumber(attribute.value, written);
                               attribute.type = "N";
                               attribute.value = std::to_string(std::max(floor, std::min(written, now)));
                           });
    Json::Value data(Json::objectValue);
    for (const Attribute& attribute : attributes) data[attribute.name] = wrapped(attributeValue(attribute));
    return withData(data);
}

// (player id, offsets in update form) -> the offsets applied, in update form, as the whole result.
Json::Value GameMethods::setOffsetData(const RpcParams& params) const {
    std::string playerId = playerIdParam(params, 0);
    std::optional<Json::Value> offsets = params.object(1);
    if (!offsets) {
        invalid("the offsets must be an object");
    }
    std::vector<std::pair<std::string, std::int64_t>> amounts;
    for (const char* name : kBalances) {
        Attribute attribute;
        std::int64_t amount = 0;
        if (!offsets->isMember(name) || !readAttribute(name, (*offsets)[name], attribute)) {
            continue;
        }
        if (!parseWholeNumber(attribute.value, amount)) {
            continue;
        }
        amounts.emplace_back(name, amount);
    }
    // A delta with its key counts once however often it comes: the reply to the first may be lost.
    std::string offsetId;
    Attribute key;
    if (offsets->isMember(kOffsetIdName) && readAttribute(kOffsetIdName, (*offsets)[kOffsetIdName], key)) {
        if (key.type != "S" || key.value.empty() || key.value.size() > kMaxIdLength ||
            !isPrintable(key.value)) {
            invalid("the offset id is not acceptable");
        }
        offsetId = key.value;
    }
    Json::Value result(Json::objectValue);
    const PlayerStore::Amounts applied = offsetId.empty()
                                             ? store_.addOffsets(playerId, amounts)
                                             : store_.addOffsetsOnce(playerId, offsetId, amounts);
    for (const auto& [name, amount] : applied) {
        Json::Value tagged(Json::objectValue);
        tagged["N"] = std::to_string(amount);
        result[name] = wrapped(tagged);
    }
    return result;
}

Json::Value GameMethods::getServerTime(const RpcParams&) const {
    Json::Value data(Json::objectValue);
    data["time"] = Json::Int64(clock_.nowSeconds());
    return withData(data);
}

// (player id, platform, push key)
Json::Value GameMethods::setApnsKey(const RpcParams& params) const {
    std::string playerId = playerIdParam(params, 0);
    std::string platform = textParam(params, 1, "platform", 64);
    std::string key = textParam(params, 2, "push key");
    if (key.empty()) {
        invalid("the push key is empty");
    }
    store_.savePushKey(playerId, platform, key, clock_.nowSeconds());
    Json::Value data(Json::objectValue);
    data["saved"] = true;
    return withData(data);
}

// (player id, points) -> the points taken and the player's new total.
Json::Value GameMethods::setRewardPoints(const RpcParams& params) const {
    std::string playerId = playerIdParam(params, 0);
    double points = 0;
    if (!parseRealNumber(textParam(params, 1, "points", 64), points) ||
        std::fabs(points) > kMaxRewardPoints) {
        invalid("points must be a number");
    }
    Json::Value data(Json::objectValue);
    data["totalPoints"] = store_.addRewardPoints(playerId, points);
    data["rewardPoint"] = points;
    return withData(data);
}

// The game sends no parameters: without a player id there is nothing to reset, and the answer only
// confirms. A player id, when one is given, has its total reset.
Json::Value GameMethods::unsetRewardPoints(const RpcParams& params) const {
    if (params.size() > 0) {
        std::optional<std::string> id = params.text(0);
        if (id && isPlayerId(*id)) {
            store_.resetRewardPoints(*id);
        }
    }
    Json::Value data(Json::objectValue);
    data["rewardPoint"] = 0;
    data["totalPoints"] = 0;
    return withData(data);
}

// (player id, machine name)
Json::Value GameMethods::setUnlockMachines(const RpcParams& params) const {
    std::string playerId = playerIdParam(params, 0);
    std::string machine = textParam(params, 1, "machine name", 64);
    if (!data_.hasMachine(machine)) {
        invalid("unknown machine " + machine);
    }
    store_.unlockMachine(playerId, machine, clock_.nowSeconds());
    Json::Value data(Json::objectValue);
    data["machineName"] = machine;
    data["unlocked"] = true;
    return withData(data);
}

// (player id without the prefix) -> seconds until the next daily bonus, from the record's
// lastDailyBonusTime and the "dailyBonusTime" of the sheets; 0 when it is due or unknown.
Json::Value GameMethods::getDailyBonusTime(const RpcParams& params) const {
    std::string userId = playerIdParam(params, 0);
    std::vector<Attribute> attributes = store_.attributes(userId);
    if (attributes.empty()) {
        attributes = store_.attributes(kPlayerIdPrefix + userId);
    }
    std::int64_t last = 0;
    bool known = false;
    for (const Attribute& attribute : attributes) {
        if (attribute.name == kDailyBonusTime) {
            known = parseWholeNumber(attribute.value, last);
        }
    }
    std::int64_t remaining = 0;
    if (known) {
        // Wide arithmetic keeps the times of records written before the server kept them in range.
        const __int128 due = static_cast<__int128>(last) + data_.dailyBonusSeconds() - clock_.nowSeconds();
        remaining =
            static_cast<std::int64_t>(std::clamp<__int128>(due, 0, std::numeric_limits<std::int64_t>::max()));
    }
    Json::Value data(Json::objectValue);
    data["remainingTime"] = Json::Int64(remaining);
    return withData(data);
}

// (game id, player id, profile) -> keeps the profile and gives a signed-in player who has no record
// yet the record they played as a guest. Both are the caller's (RecordOwners); the social-network
// id was linked to the game id, with the social network's token for it, when "User.getGameId" handed
// the id out or at the guest's first sync.
Json::Value GameMethods::syncToFacebook(const RpcParams& params) const {
    std::string gameId = textParam(params, 0, "game id", kMaxIdLength);
    std::string playerId = playerIdParam(params, 1);
    std::optional<Json::Value> profile = params.object(2);
    if (!profile) {
        invalid("the profile must be an object");
    }
    Json::Value kept(Json::objectValue);
    for (const char* key : {"fbId", "firstName", "lastName", "userName", "gender", "email"}) {
        const Json::Value& value = (*profile)[key];
        if (value.isString() && value.asString().size() <= kMaxTextLength) {
            kept[key] = value.asString();
        }
    }
    bool copied = isPlayerId(gameId) && store_.copyRecordIfEmpty(gameId, playerId);
    store_.saveProfile(playerId, gameId, writeJson(kept), clock_.nowSeconds());
    Json::Value data(Json::objectValue);
    data["synced"] = true;
    data["recordCopied"] = copied;
    return withData(data);
}

// (game version, platform, player id)
Json::Value GameMethods::getGameConfig(const RpcParams&) const {
    Json::Value result(Json::objectValue);
    result["gameConfig"] = data_.gameConfig();
    return result;
}

// (player id, platform, game version)
Json::Value GameMethods::getGameData(const RpcParams&) const {
    Json::Value result(Json::objectValue);
    result["content"] = data_.sheets();
    return result;
}

// (window size, device model, game version, platform, player id)
Json::Value GameMethods::getMachineConfig(const RpcParams&) const {
    return data_.machineConfig();
}

bool GameMethods::hasPaid(const std::string& playerId) const {
    if (!isPlayerId(playerId)) {
        return false;
    }
    for (const Attribute& attribute : store_.attributes(playerId)) {
        std::int64_t count = 0;
        if (attribute.name == "monetization_count" && parseWholeNumber(attribute.value, count)) {
            return count > 0;
        }
    }
    return false;
}

// (event type, player id, platform, game version) -> the events of that type. An event for new
// players ("userType" "new") goes only to a player whose record holds no purchase: a payer's game
// would otherwise keep the starter pack as its current offer and show nothing.
Json::Value GameMethods::getEvents(const RpcParams& params) const {
    std::string type = textParam(params, 0, "event type", 64);
    const std::optional<std::string> playerId = params.text(1);
    const bool paid = playerId && hasPaid(*playerId);
    std::string base = baseUrl();
    Json::Value events(Json::arrayValue);
    for (const Json::Value& event : data_.events()) {
        if (!event.isObject() || event["type"].asString() != type) {
            continue;
        }
        if (paid && event["userType"].asString() == "new") {
            continue;
        }
        Json::Value copy = event;
        std::string url = copy["assetUrl"].asString();
        if (!url.empty() && !isAbsoluteUrl(url)) {
            while (!url.empty() && url.front() == '/') url.erase(url.begin());
            copy["assetUrl"] = base + url;
        }
        events.append(copy);
    }
    Json::Value result(Json::objectValue);
    result["events"] = events;
    return result;
}

}  // namespace server
