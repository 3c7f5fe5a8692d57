#pragma once

#include <json/json.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/core/DataFolder.h"
#include "server/core/JsonRpc.h"
#include "server/core/PlayerStore.h"
#include "server/core/ServerClock.h"

namespace server {

// What the HTTP layer under a call knows of it: the caller its key proves, and the key a call hands
// out (sent back as a cookie).
struct CallContext {
    std::optional<ProvenCaller> caller;
    // The social-network id the social network's token proves (SocialToken), if any.
    std::optional<std::string> socialId;
    std::string newKey;
};

// The game's JSON-RPC methods: the player record and ids ("User.*", "Device.syncToFacebook") and the
// game data ("GameData.*", "TimeEventData.getEvents"). Each answers the "result" the game reads, or
// throws RpcFailure.
class GameMethods {
public:
    GameMethods(PlayerStore& store, const DataFolder& data, const ServerClock& clock);

    bool has(const std::string& method) const {
        return method == "User.getGameId" || methods_.count(method) != 0;
    }
    Json::Value call(const std::string& method, const RpcParams& params, CallContext& context) const;

    // Where the server can be reached, ending in "/": event resources named relative to the files
    // folder are given to the game under this address.
    void setBaseUrl(const std::string& baseUrl);

    // The prefix the game puts before a social-network id to make the player id it saves under.
    static constexpr const char* kPlayerIdPrefix = "glh_";
    // Letters, digits and "_-.:@+", at most 128.
    static bool isPlayerId(const std::string& id);

private:
    using Method = std::function<Json::Value(const RpcParams&)>;

    Json::Value getGameId(const RpcParams& params, CallContext& context) const;
    Json::Value getData(const RpcParams& params) const;
    Json::Value setData(const RpcParams& params) const;
    Json::Value setOffsetData(const RpcParams& params) const;
    Json::Value getServerTime(const RpcParams& params) const;
    Json::Value setApnsKey(const RpcParams& params) const;
    Json::Value setRewardPoints(const RpcParams& params) const;
    Json::Value unsetRewardPoints(const RpcParams& params) const;
    Json::Value setUnlockMachines(const RpcParams& params) const;
    Json::Value getDailyBonusTime(const RpcParams& params) const;
    Json::Value syncToFacebook(const RpcParams& params) const;
    Json::Value getGameConfig(const RpcParams& params) const;
    Json::Value getGameData(const RpcParams& params) const;
    Json::Value getMachineConfig(const RpcParams& params) const;
    Json::Value getEvents(const RpcParams& params) const;

    std::string baseUrl() const;
    // Whether the player's record counts a purchase.
    bool hasPaid(const std::string& playerId) const;

    PlayerStore& store_;
    const DataFolder& data_;
    const ServerClock& clock_;
    std::map<std::string, Method> methods_;
    mutable std::mutex baseUrlMutex_;
    std::string baseUrl_;
};

}  // namespace server
