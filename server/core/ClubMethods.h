#pragma once

#include <json/json.h>

#include <string>

#include "server/core/ClubStore.h"
#include "server/core/JsonRpc.h"
#include "server/core/ServerClock.h"

namespace server {

// The rewards club's methods, served at the same "/jsonrpc/v1/" as the game's: the tier table (the
// data folder's "krcTiers.json"), a member's record, the club's clock, and three signed writes
// (make or top up a member, add points, record a purchase).
//
// A write's parameters are its data object and the MD5 (hex) of its values joined with "|" in the
// protocol's order, then "|" and the club's key. Its "status": 401 for a signature that does not
// match (or no key), 409 for a seed more than kSeedWindowSeconds from the clock or a signature taken
// before, 422 for points that are negative, not finite or above kMaxPointsPerWrite, 400 for a data
// object that lacks a member, 404 for points to a member that does not exist, else 200.
class ClubMethods {
public:
    ClubMethods(ClubStore& store, const ServerClock& clock, const std::string& dataDir, std::string key);

    bool has(const std::string& method) const;
    Json::Value call(const std::string& method, const RpcParams& params) const;

    static constexpr std::int64_t kSeedWindowSeconds = 300;
    static constexpr double kMaxPointsPerWrite = 1000000.0;
    static constexpr const char* kTiersFile = "krcTiers.json";

    // The key file's text without its line end; empty (and a line on stderr) when it holds none.
    static std::string readKeyFile(const std::string& path);
    // The tier (0-4) of a point total, as the game counts it: one past the last row of the tier table
    // whose "max_points" the total has reached.
    int tierOf(double points) const;
    // The signature a write's joined values take with the key.
    static std::string sign(const std::string& joined, const std::string& key);

private:
    struct Write;
    Json::Value tiers() const;
    Json::Value member(const RpcParams& params) const;
    Json::Value time() const;
    Json::Value write(const std::string& method, const RpcParams& params) const;
    // The check every write passes first; 0 when it may go on.
    int check(const Write& write, const std::string& signature) const;

    ClubStore& store_;
    const ServerClock& clock_;
    Json::Value tierData_{Json::arrayValue};
    std::string key_;
};

}  // namespace server
